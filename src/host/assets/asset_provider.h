// How the host reaches the page's files: through this interface, so the
// window code never depends on where the bytes come from.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/assets/embedded_assets.h"

namespace tavlora::host {

class AssetProvider {
 public:
  virtual ~AssetProvider() = default;

  virtual void setup() = 0;
  // The decompressed bytes of the file with exactly this path, or nothing.
  virtual std::optional<std::string> get(std::string_view path) const = 0;
};

// The provider over a table compiled into the program. Thread-safe: it only
// reads static data; every get decompresses anew.
class EmbeddedAssetProvider final : public AssetProvider {
 public:
  explicit EmbeddedAssetProvider(EmbeddedAssets assets) : assets_(assets) {}

  void setup() override {}
  std::optional<std::string> get(std::string_view path) const override;

  const EmbeddedAssets& assets() const { return assets_; }

 private:
  EmbeddedAssets assets_;
};

// A brotli stream decompressed whole, or nothing when it is not a complete,
// valid stream.
std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> compressed);

}  // namespace tavlora::host
