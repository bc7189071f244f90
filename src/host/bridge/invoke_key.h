// The secret every bridge call carries: random, one per process.
#pragma once

#include <string>
#include <string_view>

namespace tavlora::host {

std::string make_invoke_key();
// Compares in time independent of where the texts differ.
bool invoke_key_matches(std::string_view expected, std::string_view received);

}  // namespace tavlora::host
