#pragma once

#include <optional>
#include <string>
#include <variant>

// The command line of gaslaws.
struct Options {
  std::string scene = "Main Menu";
  bool headless = false;
  bool fullScreen = false;            // the window opens full screen
  bool classroom = false;             // classroom mode on from the start
  std::optional<std::string> script;  // "-" is standard input
  int fps = 60;
  std::optional<unsigned> seed;
  std::string ads = "fill";  // fill, fail or silent
  float adDelay = 1;
  std::optional<std::string> screenshot;     // PNG of the last frame
  std::optional<std::string> tour;           // headless tour of the syringe lesson into this folder
  std::optional<unsigned long long> monkey;  // headless: this many random events
  std::optional<double> soak;          // headless: random events for this many simulated hours
  std::optional<std::string> saveDir;  // where saved notebooks go, in place of the documents folder
  // Where the notebook is kept from one run to the next, in place of the learner's state folder.
  std::optional<std::string> stateDir;
  bool help = false;      // print the usage and stop
  bool version = false;   // print the version and stop
  bool anyGiven = false;  // any option at all: a run asked for, not the plain app
};

// The options, or the usage line naming what is wrong.
std::variant<Options, std::string> parseOptions(int argc, const char* const* argv);
std::string usage();
// The usage with what each option does, for --help.
std::string help();
std::string version();
