#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/observer.h"
#include "engine/world.h"

namespace backend {

// The file:// address of an absolute path, each byte but letters, digits, "-._~" and "/"
// percent-encoded, so that a folder with spaces or letters beyond ASCII stays one address.
std::string fileUrl(const std::filesystem::path& file);

// Opens the app's own pages (World::openUrl with a file name, such as the teacher notes) from
// `folder` in the desktop's browser. An address that names no file of that folder, and any
// absolute one (the store's market:// link, which a desktop has nothing to open with), is left
// alone, as the window always left them.
class LinkOpener final : public engine::Observer {
 public:
  // `open`: SDL_OpenURL, or a stand-in; 0 when the address was handed on.
  using Open = std::function<int(const std::string& url)>;
  LinkOpener(engine::World& world, std::filesystem::path folder, Open open = {});
  ~LinkOpener() override;
  LinkOpener(const LinkOpener&) = delete;
  LinkOpener& operator=(const LinkOpener&) = delete;

  void openUrl(const std::string& url) override;

 private:
  engine::World& world_;
  std::filesystem::path folder_;
  Open open_;
};

}  // namespace backend
