/*
 * Turns the exception being handled into text by rethrowing it, and writes that text to standard
 * error.
 */
#include "support/caught_failure.h"

#include <cstdio>
#include <exception>
#include <new>

namespace tavlora {

std::string caught_failure_text() noexcept {
  try {
    try {
      // Rethrows the current exception so that the handlers below can tell its type.
      throw;
    } catch (const std::bad_alloc&) {
      return "out of memory";
    } catch (const std::exception& error) {
      return error.what();
    } catch (...) {
      return "an exception of an unknown kind";
    }
  } catch (...) {
    return {};  // no memory left even for the text
  }
}

void log_caught_failure(std::string_view what) noexcept {
  const std::string text = caught_failure_text();
  std::fprintf(stderr, "tavlora: %.*s failed: %s\n", static_cast<int>(what.size()), what.data(),
               text.c_str());
}

}  // namespace tavlora
