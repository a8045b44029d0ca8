// The constants declared by the server API. The API declares none; the holder stays so that a
// declared constant has its place.
#pragma once

namespace tellovant::sdk::internal::generated {

struct Constants {
  Constants() = delete;
};

}  // namespace tellovant::sdk::internal::generated
