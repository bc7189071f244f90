#include "core_app.h"

#include <regex>

#include "host/bridge/bridge_script.h"
#include "host/bridge/call_origin.h"

namespace tavlora::host::testing {
namespace {

class PageFiles final : public AssetProvider {
 public:
  explicit PageFiles(std::shared_ptr<std::map<std::string, std::string>> files)
      : files_(std::move(files)) {}
  void setup() override {}
  std::optional<std::string> get(std::string_view path) const override {
    const auto found = files_->find(std::string(path));
    if (found == files_->end()) return std::nullopt;
    return found->second;
  }

 private:
  std::shared_ptr<std::map<std::string, std::string>> files_;
};

// As the page's encodeURIComponent has it.
std::string encoded(std::string_view key) {
  // Every byte outside letters, digits and -_.!~*'() becomes % and two uppercase hex digits, so
  // "plugin:probe|hello" goes out as "plugin%3Aprobe%7Chello".
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : key) {
    if (std::isalnum(c) || std::string_view("-_.!~*'()").find(c) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += {'%', digits[c >> 4], digits[c & 15]};
    }
  }
  return out;
}

}  // namespace

// Each line is index, kind and text, split at its first two spaces, so "3 1 \"no\"" gives {3, 1,
// "\"no\""}; the text may itself hold spaces.
std::vector<AnswerLine> answer_lines(const Response& response) {
  std::vector<AnswerLine> lines;
  std::string_view body = response.body;
  while (!body.empty()) {
    const std::string_view line = body.substr(0, body.find('\n'));
    // A last line without a newline takes the whole rest, and min keeps the removal within the
    // body.
    body.remove_prefix(std::min(body.size(), line.size() + 1));
    const auto first = line.find(' ');
    const auto second = line.find(' ', first + 1);
    lines.push_back({std::stoul(std::string(line.substr(0, first))),
                     std::stoi(std::string(line.substr(first + 1, second - first - 1))),
                     std::string(line.substr(second + 1))});
  }
  return lines;
}

// backend_ is declared before builder_, so the pointer is taken before ownership passes to the
// builder.
CoreApp::CoreApp()
    : backend_(new StandInBackend),
      builder_(std::unique_ptr<Backend>(backend_)),
      files_(std::make_shared<std::map<std::string, std::string>>()) {
  (*files_)["/index.html"] = "<!doctype html><title>page</title>";
}

// The windows are listed main then other, which is the order their hooks run in.
Context CoreApp::context() const {
  Context context;
  context.config.identifier = "org.tavlora.test";
  for (const char* label : {"main", "other"}) {
    WindowConfig window;
    window.label = label;
    context.config.windows.push_back(window);
  }
  context.assets = std::make_unique<PageFiles>(files_);
  return context;
}

Result<void> CoreApp::run(std::function<void(App&)> body) {
  // The setup exits once body returns, so the loop ends with it; a build that fails is returned as
  // the run's error.
  builder_.setup([body = std::move(body)](App& app) -> Result<void> {
    body(app);
    app.exit();
    return {};
  });
  auto built = builder_.build(context());
  if (!built) return unexpected(built.error());
  return built->run({});
}

Request CoreApp::calls(const std::vector<std::string>& keys, const std::vector<std::string>& args,
                       std::string label) const {
  std::smatch key;
  // The key is the first quoted 32-digit hex string in the page script, searched again for each
  // request.
  std::regex_search(backend_->page_script, key, std::regex("\"([0-9a-f]{32})\""));
  Request request;
  request.uri = std::string(app_origin) + std::string(bridge_path) + std::string(bridge_call);
  std::string body;
  // Keys go on the URI joined by commas, and arguments go in the body joined by newlines, with
  // "{}" for any key that has none: {"ping","fail"} with {"{}"} gives "ping,fail" after the call
  // path and "{}\n{}".
  for (std::size_t i = 0; i < keys.size(); ++i) {
    request.uri += (i ? "," : "") + encoded(keys[i]);
    body += (i ? "\n" : "") + (i < args.size() ? args[i] : "{}");
  }
  request.label = std::move(label);
  request.headers[std::string(invoke_key_header)] = key[1];
  request.body = std::move(body);
  return request;
}

Request CoreApp::fetch(const std::string& ticket, std::string label) const {
  Request request = calls({}, {}, std::move(label));
  // Only the key header and the label from calls() are kept: the URI names the answer path and
  // ticket, and there is no body.
  request.uri = std::string(app_origin) + std::string(bridge_path) + std::string(bridge_answer) +
                ticket;
  request.body.reset();
  return request;
}

}  // namespace tavlora::host::testing
