// The test program: the program as shipped, with the test pages, whose
// page starts with its case's report server in its URL's query.
#include <cstdlib>
#include <string>

#include "frontend_assets.h"
#include "harness/page_server.h"
#include "lib/run_app.h"

int main() {
  using namespace tavlora;
  std::string query;
  if (const char* server = std::getenv(e2e::kServerVariable))
    query = std::string(e2e::kServerQueryField) + "=" + server;
  return process_main(embedded::frontend_assets(), query);
}
