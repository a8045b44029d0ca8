/*
 * Keeps each secret in its own file, named by the hexadecimal form of the item name. Reading,
 * writing and removing all ask fileOf for the path first, so a refused name raises before the disk
 * is touched. Nothing is cached, so each call works on the files as they are.
 */
#include "hostkit/credential_store.h"

#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "hostkit/app_container.h"
#include "hostkit/file_manager.h"

namespace tellovant::hostkit {

namespace fs = std::filesystem;

CredentialStore::CredentialStore(fs::path folder) : folder_(std::move(folder)) {}

std::shared_ptr<CredentialStore> CredentialStore::standard() {
  return std::make_shared<CredentialStore>(AppContainer::current()->credentialsDirectory());
}

std::optional<std::string> CredentialStore::secret(std::string_view item) const {
  return FileManager::readIfExists(fileOf(item));
}

void CredentialStore::setSecret(std::string_view item, std::string_view secret) {
  const auto file = fileOf(item);
  FileManager::createPrivateDirectory(folder_);
  FileManager::writeAtomically(file, secret, 0600);
}

void CredentialStore::remove(std::string_view item) {
  const auto file = fileOf(item);
  if (::unlink(file.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
    throw std::system_error(errno, std::generic_category(), "remove " + file.string());
  }
}

fs::path CredentialStore::fileOf(std::string_view item) const {
  // The bound also leaves room for temporary names: 120 bytes give 240 digits, and writeAtomically
  // adds a dot, ".tmp-" and six characters, 252 in all.
  if (item.empty() || item.size() > MAX_ITEM_NAME_LENGTH) {
    throw std::invalid_argument("a credential item name must have 1 to 120 bytes");
  }
  static constexpr char HEX[] = "0123456789abcdef";
  std::string name;
  name.reserve(item.size() * 2);
  for (unsigned char byte : item) {
    name.push_back(HEX[byte >> 4]);
    name.push_back(HEX[byte & 0x0F]);
  }
  return folder_ / name;
}

}  // namespace tellovant::hostkit
