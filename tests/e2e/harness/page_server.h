// How our own page finds its case's report server, whose port the system
// picks: the harness names the server in the test program's environment,
// and the test program gives it to the page in the query of its start URL.
#pragma once

namespace tavlora::e2e {

// "http://127.0.0.1:<port>", the report server's origin.
inline constexpr const char* kServerVariable = "TAVLORA_E2E_SERVER";
// The name of the start URL's query field that carries it.
inline constexpr const char* kServerQueryField = "server";

}  // namespace tavlora::e2e
