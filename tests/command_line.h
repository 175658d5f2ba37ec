#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built executable through the shell with arguments and a script on standard input, as
// a file or, `piped`, through a pipe. Redirections among the arguments take the place of those
// to the files; `before` comes ahead of the executable on the shell's line (a `cd`, a `ulimit`,
// an `env -u`).
inline Outcome gaslaws(const std::string& arguments, const std::string& script = "",
                       const std::string& before = "", bool piped = false) {
  std::string base = ::testing::TempDir() + "gaslaws-cli-" + std::to_string(::getpid());
  std::ofstream(base + ".in") << script;
  std::string input = "'" + base + ".in'";
  std::string command = (piped ? "cat " + input + " | " : "") + before + "'" + GASLAWS_EXECUTABLE +
                        "' " + (piped ? "" : "<" + input) + " >'" + base + ".out' 2>'" + base +
                        ".err' " + arguments;
  Outcome run;
  int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  auto slurp = [](const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  run.out = slurp(base + ".out");
  run.err = slurp(base + ".err");
  return run;
}

inline std::vector<nlohmann::json> lines(const std::string& out) {
  std::vector<nlohmann::json> parsed;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) parsed.push_back(nlohmann::json::parse(line));
  return parsed;
}
