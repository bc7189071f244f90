#include "host/core/app_scheme.h"

#include <string>

#include "host/assets/serve_asset.h"
#include "host/bridge/bridge_script.h"
#include "host/bridge/call_origin.h"
#include "host/core/app_impl.h"
#include "host/core/bridge_request.h"

namespace tavlora::host::detail {
namespace {

void serve_page_file(AppImpl& app, SchemeRequest& request) {
  auto served = serve_asset(*app.context.assets, request.path());
  if (!served) return request.fail_not_found();
  respond_whole(request, {200, std::string(served->content_type), {}}, std::move(served->body));
}

}  // namespace

void answer_scheme_request(AppImpl& app, SchemeRequest& request) {
  // Bridge targets are read from the URI as sent, still encoded, so that no
  // character of a command's name can change the path.
  const std::string_view uri = request.uri();
  const std::string bridge_root = std::string(app_origin) + std::string(bridge_path);
  if (uri.starts_with(bridge_root)) {
    const std::string_view target = uri.substr(bridge_root.size());
    answer_bridge_request(app, request, target.substr(0, target.find_first_of("?#")));
  } else {
    serve_page_file(app, request);
  }
}

}  // namespace tavlora::host::detail
