// The emulator's media uploads: the server side of the tus 1.0.0 resumable-upload protocol (creating an
// upload with its length and metadata, telling its offset, appending bytes at that offset), the
// readiness check the SDK polls once an upload is complete, and the uploaded media, which the
// emulator serves back unprocessed. An upload's metadata must name a known app ("app"), whose upload
// size limit bounds its length, and its owner ("owner"), a user of that app who signed in at least
// once: the upload carries no session, so it does not depend on the owner's sessions being open.
//
// An upload's bytes go, as they arrive, to its file in the store's own temporary folder (mode 0600,
// named by the store's id of the upload), made with the upload. Unfinished uploads are kept within a
// budget of bytes (their declared lengths) and of uploads, and one expires when no bytes reached it for
// a while, on the emulator's clock (its file goes with it). When the append that brings an upload's last
// bytes ends, it leaves the budget: finished media stay served from their files for the store's
// lifetime, and the folder goes with the store.
//
// One append runs per upload at a time, and its bytes count once it ends: until then an offset request
// answers the offset the ended appends left, and another append is refused (423), both at once. An
// append whose bytes cannot be written to the upload's file is refused (507) and leaves the offset
// where it began, so that the client can send those bytes again.
//
// Thread-safe: one lock guards the uploads, held for look-ups only; files are read and written without
// it. No request waits for another.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "emulator/src/emulator_state.h"
#include "emulator/src/file_io.h"

namespace tellovant::emulator {

// A refused upload request, with the HTTP status to answer.
class UploadError : public std::runtime_error {
 public:
  UploadError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

class UploadStore {
 public:
  using Metadata = std::map<std::string, std::string>;

  // The unfinished uploads the store holds at most, by declared length and by count, and how long
  // one waits for its next bytes. Finished uploads are not counted.
  struct Limits {
    uint64_t bytes = 256 * 1024 * 1024;
    std::size_t uploads = 1024;
    std::chrono::seconds unfinishedLifetime = std::chrono::hours(1);
  };
  // The header of a ready answer: "format=URL" pairs joined by "|".
  static constexpr const char* kResourceHeader = "Tellovant-Resource";

  // What the control API shows of an upload (its bytes are read from its file).
  struct UploadInfo {
    uint64_t length = 0;
    uint64_t offset = 0;
    Metadata metadata;
    std::string bytes;
    int readinessChecks = 0;
    // The appends begun on it (PATCH requests the store took), whether or not all their bytes came.
    int appends = 0;
  };

  // The answer to one readiness check: not ready, or ready with the media URLs by format.
  struct Readiness {
    bool ready = false;
    std::map<std::string, std::string> urls;
  };

  // A finished upload's media: its type and its file, open for reading.
  struct Media {
    std::string contentType;
    std::shared_ptr<const FileContent> file;
  };

  // Holds the upload's single append open until end is called or it is dropped (which ends it as end
  // does, without telling how); get one from beginAppend.
  class Append {
   public:
    Append(Append&& other) noexcept;
    Append& operator=(Append&&) = delete;
    ~Append();

    // Adds bytes at the end; false, keeping none of them, when they would go beyond the length or
    // cannot be written to the upload's file (then end refuses the append).
    bool write(const char* data, size_t size);
    uint64_t offset() const;
    // The bytes still missing.
    uint64_t remaining() const;
    // Ends the append, keeping the bytes written, and returns the upload's offset. Throws
    // UploadError 507, the offset back where the append began, when its bytes could not be written.
    // Nothing else may be called afterwards.
    uint64_t end();

   private:
    friend class UploadStore;
    Append(UploadStore* store, const std::string& id, int file) : store_(store), id_(id), file_(file) {}
    UploadStore* store_;
    std::string id_;
    // The upload's file, open for the append, and why a write to it failed.
    int file_;
    std::optional<std::string> failure_;
  };

  // `state` must outlive the store; its clock dates the uploads. Makes the store's folder for finished
  // media under the system's temporary folder; throws std::system_error when it cannot.
  explicit UploadStore(EmulatorState& state) : UploadStore(state, Limits()) {}
  UploadStore(EmulatorState& state, Limits limits);
  // Removes the folder with the media in it.
  ~UploadStore();
  UploadStore(const UploadStore&) = delete;
  UploadStore& operator=(const UploadStore&) = delete;

  // The base URL the media URLs are made from.
  void setBaseUrl(std::string baseUrl);

  // The entries of an Upload-Metadata value ("key base64,key2 base64,key3"); a key without a value
  // maps to "". Throws UploadError 400 for a malformed value or a repeated key.
  static Metadata parseMetadata(std::string_view header);

  // Makes a new upload and returns its id. Throws UploadError 400 when the metadata names no known
  // app, 413 when the length exceeds that app's upload size limit, 403 when the owner is not a user
  // of the app who signed in at least once, 507 when the upload does not fit in the budget of
  // unfinished uploads once the expired ones are forgotten or when its file cannot be made. An empty
  // upload is finished as made.
  std::string create(uint64_t length, Metadata metadata);
  // The upload's offset, as the appends that ended left it, and its length. Throws UploadError 404 for
  // an unknown or expired id.
  std::pair<uint64_t, uint64_t> offsetOf(const std::string& id);
  // Opens the upload's append at `offset`. Throws UploadError 404 for an unknown or expired id, 423
  // while another append on it runs, 409 when `offset` is not the upload's offset, 507 when its file
  // cannot be opened.
  Append beginAppend(const std::string& id, uint64_t offset);

  // The answer to the next readiness check of the upload: not ready while bytes are missing and for
  // the first notReadyAnswers checks after, then ready. Throws UploadError 404 for an unknown id,
  // 507 when the file of an upload finished as made (empty) could not be written.
  Readiness checkReadiness(const std::string& id);
  // The media served as "<id>.<format>" once its readiness check answered ready; none otherwise.
  std::optional<Media> media(const std::string& id, const std::string& format) const;

  // Control API. How many checks of a complete upload answer "not ready" first (1 at the start).
  void setNotReadyAnswers(int count);
  std::optional<UploadInfo> find(const std::string& id) const;
  // The uploads kept, finished or not.
  size_t size() const;
  // Forgets every upload and removes the finished media; call it only while no upload request runs.
  void clear();
  // Where the finished media are written.
  const std::filesystem::path& mediaFolder() const { return folder_; }

 private:
  using Time = std::chrono::system_clock::time_point;

  struct Upload {
    // Its bytes are in its file, not in info.bytes.
    UploadInfo info;
    bool appending = false;
    // The offset the ended appends left: the one offset requests answer, and where a running append
    // goes back to when its bytes cannot be stored.
    uint64_t committedOffset = 0;
    // Finished, with its bytes in its file; the format and type it is served as.
    bool stored = false;
    std::string format;
    std::string contentType;
    // Why the finished upload's file could not be written, when it could not.
    std::string lostBecause;
    bool ready = false;
    // When bytes last reached it (or it was made); when its last bytes did, once finished.
    Time touchedAt;
    bool finished() const { return info.offset == info.length; }
  };

  // Ends the append on `id` through `file`, which it closes, finishing the upload when its last bytes
  // came, or dropping the append's bytes after `failure`; returns its offset. Throws as Append::end.
  uint64_t endAppend(const std::string& id, int file, const std::optional<std::string>& failure);
  std::filesystem::path fileOf(const std::string& id) const { return folder_ / id; }
  // Makes the empty file of `id`; the reason it failed, or none.
  std::optional<std::string> makeFile(const std::string& id) const;
  // The first `length` bytes in the file of `id`; none when they cannot be read.
  std::optional<std::string> readFile(const std::string& id, uint64_t length) const;

  // These require mutex_ held.
  // Records that the upload is finished, its media judged by `firstBytes`, or lost for `failure`, and
  // takes it out of the budget.
  void finishedLocked(const std::string& id, Upload& upload, std::string_view firstBytes,
                      std::optional<std::string> failure);
  // The upload `id`, unless it is unknown or has expired (then forgotten): throws 404.
  Upload& liveUploadLocked(const std::string& id, Time at);
  bool expiredLocked(const Upload& upload, Time at) const;
  // Forgets expired unfinished uploads until one of `length` bytes fits; false when it cannot.
  bool makeRoomLocked(uint64_t length, Time at);
  // Forgets the upload and removes its file.
  void forgetLocked(std::map<std::string, Upload>::iterator upload);

  EmulatorState& state_;
  const Limits limits_;
  mutable std::mutex mutex_;
  std::string baseUrl_;
  const std::filesystem::path folder_;
  std::map<std::string, Upload> uploads_;
  // The ids of the unfinished uploads, which the budget counts, and the sum of their lengths.
  std::set<std::string> unfinished_;
  uint64_t bytes_ = 0;
  int notReadyAnswers_ = 1;
};

}  // namespace tellovant::emulator
