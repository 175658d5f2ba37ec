#include "backend/speech_synthesis.h"

#include <espeak-ng/espeak_ng.h>

#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

namespace backend {

// What a reading's samples go to: the synthesis's sink while the reading is its latest.
struct SpeechSynthesis::Listener {
  std::mutex mutex;
  Sink sink;                  // emptied when the synthesis goes
  std::uint64_t reading = 0;  // counts the texts and stops asked for; the latest one is live

  bool deliver(std::span<const std::int16_t> samples, bool last, std::uint64_t number) {
    std::lock_guard lock(mutex);
    if (number != reading || !sink) return false;
    sink(samples, last);
    return true;
  }
};

namespace {

// A little slower than the library's 175 words a minute: the reading is for slow readers.
constexpr int wordsPerMinute = 150;

std::string message(espeak_ng_STATUS status) {
  char text[512] = {};
  espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
  return text;
}

struct Job {
  std::string words;
  std::shared_ptr<SpeechSynthesis::Listener> listener;
  std::uint64_t reading;
};

// What the library's callback hands each piece to: false once the reading was cut short.
using Delivery = std::function<bool(std::span<const std::int16_t> samples)>;

int received(short* samples, int count, espeak_EVENT* events) {
  // No samples: the end of the text, which the caller of the synthesis reports itself.
  if (!samples || count <= 0) return 0;
  const auto& deliver = *static_cast<const Delivery*>(events->user_data);
  bool live = deliver(std::span<const std::int16_t>(samples, static_cast<std::size_t>(count)));
  return live ? 0 : 1;  // 1 cuts the synthesis short
}

// The library and the thread that calls it, once in the process.
class Library {
 public:
  // Made by the first synthesis and never destroyed: its thread may be inside the library when
  // the process ends, and a second start of the library could not be ended.
  static Library& shared(const std::filesystem::path& data) {
    static Library* library = new Library(data);
    return *library;
  }

  std::variant<int, std::string> started() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return started_.has_value(); });
    return *started_;
  }

  // Jobs not yet begun give way to a new one, unless it comes `after` them.
  void post(Job job, bool after) {
    {
      std::lock_guard lock(mutex_);
      if (!after) jobs_.clear();
      jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
  }

 private:
  explicit Library(std::filesystem::path data)
      : data_(std::move(data)), thread_([this] { run(); }) {
    thread_.detach();
  }

  std::variant<int, std::string> start() {
    espeak_ng_InitializePath(data_.empty() ? nullptr : data_.c_str());
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    if (status == ENS_OK)
      status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    if (status == ENS_OK) status = espeak_ng_SetVoiceByName("en");
    if (status == ENS_OK) status = espeak_ng_SetParameter(espeakRATE, wordsPerMinute, 0);
    if (status != ENS_OK) return message(status);
    espeak_SetSynthCallback(&received);
    return espeak_ng_GetSampleRate();
  }

  void run() {
    auto outcome = start();
    if (auto* problem = std::get_if<std::string>(&outcome))
      std::cerr << "gaslaws: no reading aloud: " << *problem << "\n";
    {
      std::lock_guard lock(mutex_);
      started_ = outcome;
    }
    wake_.notify_all();
    bool working = std::holds_alternative<int>(outcome);
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      if (!working) continue;
      Delivery delivery = [&job](std::span<const std::int16_t> samples) {
        return job.listener->deliver(samples, false, job.reading);
      };
      espeak_ng_STATUS status =
          espeak_ng_Synthesize(job.words.c_str(), job.words.size() + 1, 0, POS_CHARACTER, 0,
                               espeakCHARS_UTF8, nullptr, &delivery);
      if (status == ENS_OK) job.listener->deliver({}, true, job.reading);
    }
  }

  std::filesystem::path data_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<std::variant<int, std::string>> started_;
  std::deque<Job> jobs_;
  std::thread thread_;  // last: it starts once everything it uses is there
};

}  // namespace

SpeechSynthesis::SpeechSynthesis(Sink sink, const std::filesystem::path& data)
    : listener_(std::make_shared<Listener>()) {
  listener_->sink = std::move(sink);
  Library::shared(data);
}

SpeechSynthesis::~SpeechSynthesis() {
  std::lock_guard lock(listener_->mutex);
  listener_->sink = nullptr;
}

void SpeechSynthesis::speak(std::string words) {
  std::uint64_t reading;
  {
    std::lock_guard lock(listener_->mutex);
    reading = ++listener_->reading;
  }
  Library::shared({}).post({std::move(words), listener_, reading}, false);
}

void SpeechSynthesis::speakAfter(std::string words) {
  std::uint64_t reading;
  {
    std::lock_guard lock(listener_->mutex);
    reading = listener_->reading;
  }
  Library::shared({}).post({std::move(words), listener_, reading}, true);
}

void SpeechSynthesis::stop() {
  std::lock_guard lock(listener_->mutex);
  ++listener_->reading;
}

std::variant<int, std::string> SpeechSynthesis::started() { return Library::shared({}).started(); }

}  // namespace backend
