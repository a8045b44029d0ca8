// Parameters of an upload. Part of the API; the SDK does not use it.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_upload_purpose.h"
#include "sdk/internal/generated/thrifty/th_upload_type.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Groups a list of ids with an app id and two enums, one for the purpose and one for the type of
// the upload.
struct THUploadParams : Record<THUploadParams> {
  // One object can name several ids; an empty list is still a set value.
  std::optional<std::vector<std::string>> ids;
  std::optional<THUploadPurpose> purpose;
  std::optional<std::string> appId;
  // Spelled typ both as a member and as the name in fields(), so a rename has to consider the two
  // places separately.
  std::optional<THUploadType> typ;

  static constexpr auto fields() {
    return std::tuple{field<1, &THUploadParams::ids>("ids"),
                      field<2, &THUploadParams::purpose>("purpose"),
                      field<3, &THUploadParams::appId>("appId"),
                      field<4, &THUploadParams::typ>("typ")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
