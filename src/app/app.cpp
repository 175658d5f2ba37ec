#include "app/app.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>

#include "app/data_check.h"
#include "app/data_folder.h"
#include "app/data_watch.h"
#include "app/document_folder.h"
#include "app/driver.h"
#include "app/interrupt.h"
#include "app/monkey.h"
#include "app/notebook_keeper.h"
#include "app/options.h"
#include "app/output.h"
#include "app/report.h"
#include "app/script_input.h"
#include "app/session.h"
#include "app/state_file.h"
#include "app/tour.h"
#include "backend/backend.h"
#include "backend/file_trials.h"
#include "engine/printable.h"

namespace {

// Prints `text` on standard output: 0, or 1 when it could not be written.
int printed(const std::string& text) {
  std::cout << text << "\n";
  // The text may still sit in the stream's buffer, so a failed write is certain to show only after
  // the flush.
  if (auto problem = flushed(std::cout)) {
    std::cerr << "gaslaws: cannot write to standard output: " << *problem << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int runApp(int argc, const char* const* argv) {
  auto parsed = parseOptions(argc, argv);
  if (auto* message = std::get_if<std::string>(&parsed)) {
    std::cerr << *message << "\n";
    return 2;
  }
  Options options = std::get<Options>(parsed);
  if (options.help) return printed(help());
  if (options.version) return printed(version());

  unsigned seed = options.seed.value_or(options.headless ? 1u : std::random_device{}());
  auto data = dataFolder();
  if (auto* missing = std::get_if<std::string>(&data)) {
    std::cerr << "gaslaws: " << *missing << "\n";
    return 1;
  }
  // The scenes and assets, and beside them the app's pages.
  const std::filesystem::path& appData = std::get<std::filesystem::path>(data);
  // A lesson that does not fit together (its parameters, its scene) stops the app before it runs.
  std::unique_ptr<Session> made;
  try {
    made =
        std::make_unique<Session>(Session::Settings{appData, seed, options.ads, options.adDelay});
  } catch (const std::logic_error& refused) {
    std::cerr << "gaslaws: " << refused.what() << "\n";
    return 1;
  }
  // Nor does damaged data, wherever it lies, nor data the backend cannot decode.
  auto decoded = [](const std::vector<std::filesystem::path>& files) {
    return backend::fileProblems(files);
  };
  if (auto problems = checkShippedData(*made, backend::fontFiles(), appData, decoded);
      !problems.empty()) {
    std::cerr << problemReport(problems);
    return 1;
  }
  Session& session = *made;
  engine::World& world = session.world();
  DataFolderWatch watch(world, appData);
  std::optional<std::filesystem::path> saveFolder;
  if (options.saveDir) saveFolder = std::filesystem::path(*options.saveDir);
  world.saver = [saveFolder](std::string_view name, std::string_view contents) {
    return saveIntoDocuments(saveFolder, name, contents);
  };
  engine::ResourceStore& resources = session.resources();
  engine::SceneCatalog& catalog = session.catalog();
  // The notebook is kept where --state-dir says, else by the window alone in the learner's state
  // folder: a headless run is a test's or a demonstration's, and keeps nothing of the learner's.
  std::unique_ptr<StateFile> stateFile;
  std::unique_ptr<NotebookKeeper> keeper;
  auto keepNotebook = [&](bool window) {
    std::optional<std::filesystem::path> file;
    if (options.stateDir) file = std::filesystem::path(*options.stateDir) / stateFileName;
    if (!file && window) file = learnersStateFile();
    if (!file) {
      if (window) std::cerr << "gaslaws: there is no home folder, so no notebook is kept\n";
      return;
    }
    stateFile = std::make_unique<StateFile>(*file);
    keeper = std::make_unique<NotebookKeeper>(world, *stateFile, sayOnStandardError);
  };

  if (options.tour) {
    catchInterrupts();
    keepNotebook(false);
    return runTour(world, resources, *options.tour);
  }
  // Wrong values are named before anything runs.
  if (!catalog.exists(options.scene)) {
    if (options.scene == Options{}.scene) {
      std::cerr << "gaslaws: the start scene has no file: "
                << (catalog.folder() / (options.scene + ".json")).string() << "\n";
      return 1;
    }
    std::cerr << usage() << "\ngaslaws: --scene names no scene of the app: "
              << engine::printable(options.scene) << "\n";
    return 2;
  }
  std::optional<ScriptInput> script;
  if (options.script) {
    auto opened = openScript(*options.script);
    if (auto* message = std::get_if<std::string>(&opened)) {
      std::cerr << usage() << "\ngaslaws: " << *message << "\n";
      return 2;
    }
    script = std::move(std::get<ScriptInput>(opened));
  }

  float frameSeconds = 1.0f / static_cast<float>(options.fps);
  auto startScene = [&] {
    // After the kept settings: the command line turns classroom mode on whatever was kept.
    if (options.classroom) world.setClassroom(true);
    auto error = world.replaceScene(options.scene);
    if (error) std::cerr << "gaslaws: " << *error << "\n";
    return !error;
  };

  if (!options.headless) {
    if (!backend::displayAvailable()) {
      // Only the plain command falls back on the tour: options ask for a window of their own.
      if (options.anyGiven) {
        std::cerr << "gaslaws: no display to open a window on; --headless runs without one\n";
        return 1;
      }
      std::cerr << "gaslaws: no display to open a window on, so here is a headless tour of the "
                   "syringe lesson instead\n";
      catchInterrupts();
      return runTour(world, resources, "tour");
    }
    keepNotebook(true);
    if (!startScene()) return 1;
    return backend::runWindow(world, resources, appData, options.fullScreen);
  }

  catchInterrupts();
  if (options.monkey || options.soak) {
    if (!startScene()) return 1;
    MonkeyOptions monkey;
    monkey.events = options.monkey.value_or(0);
    monkey.hours = options.soak.value_or(0);
    monkey.seed = seed;
    monkey.scenes = catalog.names();
    monkey.frameSeconds = frameSeconds;
    monkey.ad = [&session](const std::string& what) { return session.ad(what); };
    return runMonkey(world, monkey, std::cout);
  }

  Report report(world, std::cout);  // before the load, so that its scene event is printed
  keepNotebook(false);
  if (!startScene()) return 1;
  int status = 0;
  if (script) {
    status = runDriver(world, report, *script->stream, frameSeconds, session.driverHooks());
  } else {
    world.frame(frameSeconds);
  }
  if (report.failure()) {
    std::cerr << "gaslaws: cannot write to standard output: " << *report.failure() << "\n";
    return 1;
  }
  if (status == 0 && options.screenshot) {
    if (auto error = backend::saveScreenshot(world, resources, *options.screenshot)) {
      std::cerr << "gaslaws: " << *error << "\n";
      return 1;
    }
  }
  return status;
}
