#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; passing it on gives the child the same
// environment.
extern char** environ;

namespace {

// The executable started with pipes on its standard input and output.
class Running {
 public:
  explicit Running(std::vector<std::string> arguments) {
    int in[2], out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    for (int end : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, end);
    arguments.insert(arguments.begin(), GASLAWS_EXECUTABLE);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, GASLAWS_EXECUTABLE, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~Running() {
    ::close(input_);
    if (output_ >= 0) ::close(output_);
  }

  // The reader goes away.
  void closeOutput() {
    ::close(output_);
    output_ = -1;
  }
  int wait() {
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  void send(const std::string& text) {
    EXPECT_EQ(::write(input_, text.data(), text.size()), ssize_t(text.size()));
  }

  // Output up to and with the first line that contains `marker`, or all of it.
  std::string readUntil(const std::string& marker = "\n\n") {
    // One byte at a time, so the call returns as soon as the marker is complete instead of
    // blocking for more. A marker already in the text from an earlier call returns at once.
    char c;
    while (printed_.find(marker) == std::string::npos && ::read(output_, &c, 1) == 1) printed_ += c;
    return printed_;
  }

  // The exit status, -1 when a signal ended the process.
  int stop(int signal) {
    ::kill(pid_, signal);
    // The output is drained before the wait, since a child blocked on a full pipe could not exit.
    readUntil();
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // Waits until the process catches `signal`: it has started and set up its handlers, however
  // long its start takes on a busy machine or under a sanitizer.
  void waitUntilCatching(int signal) const {
    auto caught = [&] {
      std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
      for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
          return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
      return false;
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!caught() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  nlohmann::json lastLine() const {
    // Skips the final newline, so the search finds the one before the last line. With a single
    // line there is none, and parsing starts at 0.
    std::size_t end = printed_.find_last_not_of('\n');
    std::size_t start = printed_.rfind('\n', end);
    return nlohmann::json::parse(printed_.substr(start == std::string::npos ? 0 : start + 1));
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string printed_;
};

struct Interruption {
  int signal;
  int status;
};
constexpr Interruption interruptions[] = {
    {SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGPIPE, 141}};

}  // namespace

TEST(CommandLineSignals, AnInterruptedRandomRunPrintsItsSummarySoFar) {
  for (auto [signal, status] : interruptions) {
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"--headless", "--monkey", "1000000000"},
          std::vector<std::string>{"--headless", "--soak", "100"}}) {
      Running run(arguments);
      run.waitUntilCatching(signal);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      EXPECT_EQ(run.stop(signal), status) << arguments[1];
      nlohmann::json summary = run.lastLine();
      EXPECT_EQ(summary["interrupted"], true) << summary;
      EXPECT_GT(summary["events"], 0) << summary;
      for (const char* field : {"frames", "scenes", "seconds", "peakMemoryKilobytes"})
        EXPECT_TRUE(summary.contains(field)) << field << " " << summary;
      EXPECT_EQ(summary.contains("warmMemoryKilobytes"), arguments[1] == "--soak") << summary;
    }
  }
}

// The driver waits on standard input for its next command; a signal ends the wait.
TEST(CommandLineSignals, AnInterruptedScriptStopsBetweenCommands) {
  for (auto [signal, status] : interruptions) {
    Running run({"--headless", "--script", "-"});
    run.send("frames 2\n");
    // Once this answer is in, the script has begun. The input pipe stays open, so it is the signal
    // and not an end of file that ends the run.
    EXPECT_NE(run.readUntil("\"done\":\"frames\"}").find("{\"frame\":2,\"done\":\"frames\"}"),
              std::string::npos);
    EXPECT_EQ(run.stop(signal), status);
  }
}

// A command that runs for minutes is cut short by a signal: the run ends within a second,
// without a done line for the command it stopped.
TEST(CommandLineSignals, ALongCommandStopsWithinASecond) {
  for (const char* command : {"frames 100000000", "wait 100000"}) {
    for (auto [signal, status] : interruptions) {
      SCOPED_TRACE(std::string(command) + ", signal " + std::to_string(signal));
      Running run({"--headless", "--script", "-"});
      run.send("frames 1\n" + std::string(command) + "\n");
      run.readUntil("\"done\":\"frames\"}");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      auto asked = std::chrono::steady_clock::now();
      EXPECT_EQ(run.stop(signal), status);
      EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
      EXPECT_EQ(run.lastLine(), (nlohmann::json{{"frame", 1}, {"done", "frames"}}));
    }
  }
}

// A reader that went away is a failed write, said as one, not a silent death by SIGPIPE.
TEST(CommandLineSignals, AReaderGoneAwayIsAFailedWrite) {
  Running run({"--headless", "--script", "-"});
  run.closeOutput();
  run.send("frames 1\nframes 1\n");
  EXPECT_EQ(run.wait(), 1);
}
