/*
 * Passes the table of frontend files embedded at build time to process_main and returns its result
 * as the exit status.
 */
#include "frontend_assets.h"
#include "lib/run_app.h"

int main() { return tavlora::process_main(tavlora::embedded::frontend_assets()); }
