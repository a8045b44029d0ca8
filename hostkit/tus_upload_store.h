// The on-disk state of one resumable upload: a single file (mode 0600) holding the upload's length,
// the URL the server gave it and how many bytes the server has confirmed. The bytes themselves stay
// with the caller. Layout: a state block of STATE_BLOCK_SIZE bytes (text lines "tus-upload-store 1",
// "length N", "offset N" and, once created, "url U", padded with zero bytes). Stores written by earlier
// versions carry the bytes after the block; they are read alike and the bytes left alone. A store
// is owned from create until remove or its destruction; removeAbandoned removes the store files no
// store of this process owns. Not thread-safe: a store belongs to one upload (removeAbandoned is safe
// from any thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tellovant::hostkit {

class TusUploadStore {
 public:
  static constexpr size_t STATE_BLOCK_SIZE = 4096;

  struct State {
    uint64_t length = 0;
    // Bytes the server has confirmed.
    uint64_t offset = 0;
    // Where the upload lives on the server; none until it was created there.
    std::optional<std::string> uploadUrl;

    friend bool operator==(const State&, const State&) = default;
  };

  // A store at `path`; nothing is written until create.
  explicit TusUploadStore(std::filesystem::path path);
  // Closes the file, which stays on disk until remove, and gives up owning it.
  ~TusUploadStore();
  TusUploadStore(const TusUploadStore&) = delete;
  TusUploadStore& operator=(const TusUploadStore&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Makes the file with the state of an upload of `length` bytes: offset 0 and no URL. The file must
  // not exist yet; its folder is created when missing. Throws std::system_error (the file removed
  // again) on failure.
  void create(uint64_t length);
  // The saved state. Throws std::system_error when the file cannot be read, std::runtime_error when
  // it holds no valid state.
  State load() const;
  // Replaces the saved state. Throws std::invalid_argument for a URL that does not fit the state
  // block or holds a line break, std::system_error when the file cannot be written.
  void save(const State& state);
  // Closes and deletes the file; does nothing when there is none.
  void remove();

  // Deletes the file at `path` when it holds a store, of this form or the earlier one, that no store
  // of this process owns: one that an upload killed or ended without removing it left behind. Returns
  // whether it did; a file it cannot read or delete is left.
  static bool removeAbandoned(const std::filesystem::path& path);

 private:
  int descriptor() const;

  const std::filesystem::path path_;
  int fd_ = -1;
  bool owned_ = false;  // the path is among the process's owned stores
};

}  // namespace tellovant::hostkit
