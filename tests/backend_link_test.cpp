#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "backend/link_opener.h"
#include "harness.h"

namespace fs = std::filesystem;

TEST(LinkOpener, AFileAddressEncodesEveryByteThatIsNotPlain) {
  struct Case {
    const char* path;
    const char* url;
  };
  for (const Case& c : {
           Case{"/usr/share/gaslaws/data/teacher-notes.html",
                "file:///usr/share/gaslaws/data/teacher-notes.html"},
           Case{"/home/Ana Lí/Gas Laws #2/100%/notes.html",
                "file:///home/Ana%20L%C3%AD/Gas%20Laws%20%232/100%25/notes.html"},
           Case{"/a?b=c&d'e\"f/~x_y-z.html", "file:///a%3Fb%3Dc%26d%27e%22f/~x_y-z.html"},
       }) {
    EXPECT_EQ(backend::fileUrl(c.path), c.url);
  }
}

// The window opens the app's own pages from its data folder, and nothing else a component may
// name: other addresses stay as they were before the desktop opened any.
TEST(LinkOpener, OpensOnlyAPageOfItsFolderInTheBrowser) {
  fs::path folder =
      fs::path(::testing::TempDir()) / ("gaslaws pages " + std::to_string(::getpid()));
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "teacher-notes.html") << "<!DOCTYPE html>";
  std::ofstream(folder / "sub" / "page.html") << "<!DOCTYPE html>";
  AppHarness app("Main Menu");
  std::vector<std::string> opened;
  backend::LinkOpener links(app.world(), folder, [&](const std::string& url) {
    opened.push_back(url);
    return 0;
  });
  struct Case {
    std::string url;
    std::string opens;  // empty: nothing
  };
  const std::string base = backend::fileUrl(fs::absolute(folder));
  for (const Case& c : {
           Case{"teacher-notes.html", base + "/teacher-notes.html"},
           Case{"sub/page.html", base + "/sub/page.html"},
           Case{"market://details?id=org.gaslaws.lessons", ""},
           Case{"https://example.org/", ""},
           Case{"../teacher-notes.html", ""},
           Case{"sub/../../teacher-notes.html", ""},
           Case{(folder / "teacher-notes.html").string(), ""},
           Case{"missing.html", ""},
           Case{"sub", ""},
           Case{"", ""},
       }) {
    SCOPED_TRACE(c.url);
    opened.clear();
    app.world().openUrl(c.url);
    EXPECT_EQ(opened,
              c.opens.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opens});
  }
  fs::remove_all(folder);
}

#if defined(__linux__)
// On a Linux desktop SDL hands the address to xdg-open, which starts the desktop's browser: here
// a stand-in that writes down what it was given.
TEST(LinkOpener, HandsThePagesFileAddressToTheDesktop) {
  fs::path folder =
      fs::path(::testing::TempDir()) / ("gaslaws desktop " + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::path seen = folder / "seen";
  {
    std::ofstream opener(folder / "xdg-open");
    // Written whole under another name and then moved, so that the test never reads half of it.
    opener << "#!/bin/sh\nprintf '%s' \"$1\" > '" << seen.string() << ".part' && mv '"
           << seen.string() << ".part' '" << seen.string() << "'\n";
  }
  fs::permissions(folder / "xdg-open", fs::perms::owner_all);
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (folder.string() + ":" + path).c_str(), 1);

  AppHarness app("Main Menu");
  backend::LinkOpener links(app.world(), AppHarness::data());
  app.world().openUrl("teacher-notes.html");
  setenv("PATH", path.c_str(), 1);

  // SDL does not wait for xdg-open, which may keep running as long as the browser does.
  std::string url;
  for (int wait = 0; wait < 100 && url.empty(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(seen);
    url.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(url, backend::fileUrl(fs::absolute(AppHarness::data()).lexically_normal() /
                                  "teacher-notes.html"));
  fs::remove_all(folder);
}
#endif
