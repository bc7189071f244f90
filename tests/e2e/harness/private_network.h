// Each e2e case runs in a network namespace of its own with just a loopback
// interface, so the report server can listen on the fixed port that the test
// pages have built in, and parallel runs (other cases, other checkouts) never
// meet.
#pragma once

#include <string>

namespace tavlora::e2e {

// Moves the calling process into a fresh network namespace and brings its
// loopback interface up. Must run before any thread starts. Returns an error
// text, empty on success.
std::string enter_private_network();

}  // namespace tavlora::e2e
