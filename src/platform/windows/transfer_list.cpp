// The list over several WinHTTP connections at once: one worker thread for
// each connection, each with a session and a kept connection of its own (a
// WinHTTP session pools its connections apart from every other session), so
// that `connections` requests are in flight at once. WinHTTP's synchronous
// calls block only their own worker. Every call of the receiver is made on
// the thread that runs the list: a worker hands its answer's head and each
// piece of its body over and waits for the receiver's yes or no, so a piece
// is never copied and the receiver's "stop" reaches the worker before it
// reads on. With one connection the list runs on the calling thread alone,
// one transfer after another, with no thread in between.
#include "platform/transfer_list.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/windows/winhttp_exchange.h"

namespace brv::platform {
namespace {

using windows::AnswerHead;
using windows::WinHttpChannel;

HttpRequest RequestOf(const ListOptions& options, const ListRequest& next) {
  HttpRequest request;
  request.url = next.url;
  request.userAgent = options.userAgent;
  request.headers = options.headers;
  if (next.rangeFrom > 0) request.headers.emplace_back("Range", "bytes=" + std::to_string(next.rangeFrom) + "-");
  request.connectTimeout = options.connectTimeout;
  request.inactivity = options.inactivity;
  return request;
}

ListAnswer ListAnswerOf(const AnswerHead& head) {
  ListAnswer answer;
  answer.status = head.status;
  answer.length = head.length;
  answer.rangeStart = head.rangeStart;
  return answer;
}

// One transfer on channel, its reports going straight to the receiver.
void RunHere(WinHttpChannel& channel, const ListOptions& options, ListReceiver& receiver, std::size_t index,
             const ListRequest& next) {
  const HttpResult result = windows::Exchange(
      channel, RequestOf(options, next),
      [&](const AnswerHead& head) { return receiver.Begin(index, ListAnswerOf(head)); },
      [&](std::string_view bytes) { return receiver.Body(index, bytes); });
  receiver.End(index, result);
}

// The workers of one run and what passes between them and the thread that
// runs the list. All of it is guarded by one mutex.
class Crew {
 public:
  Crew(std::vector<std::unique_ptr<WinHttpChannel>>& channels, const ListOptions& options, std::size_t count)
      : options_(options), slots_(count) {
    for (std::size_t slot = 0; slot < count; ++slot) {
      slots_[slot].channel = channels[slot].get();
      free_.push_back(slot);
    }
    // Started last: a worker reads the slots.
    for (std::size_t slot = 0; slot < count; ++slot) slots_[slot].thread = std::thread([this, slot] { Work(slot); });
  }

  // Ends the workers: a transfer still under way (only when the receiver
  // threw) is aborted at its next report.
  ~Crew() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
      for (Slot& slot : slots_) slot.answered = true, slot.answer = false;
    }
    for (Slot& slot : slots_) slot.wake.notify_all();
    for (Slot& slot : slots_) slot.thread.join();
  }

  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  // On the list's thread: the receiver's transfers to their ends.
  void Run(ListReceiver& receiver) {
    std::size_t underWay = 0;
    for (;;) {
      // Free connections take the next transfers, in the order Next gives them.
      while (!free_.empty()) {
        std::size_t index = 0;
        ListRequest next;
        if (!receiver.Next(index, next)) break;
        const std::size_t slot = free_.front();
        free_.pop_front();
        ++underWay;
        {
          std::lock_guard lock(mutex_);
          slots_[slot].index = index;
          slots_[slot].job = RequestOf(options_, next);
        }
        slots_[slot].wake.notify_one();
      }
      if (underWay == 0) return;
      Report report = NextReport();
      Slot& slot = slots_[report.slot];
      switch (report.kind) {
        case Report::kBegin:
          Answer(slot, receiver.Begin(slot.index, ListAnswerOf(*report.head)));
          break;
        case Report::kBody:
          Answer(slot, receiver.Body(slot.index, report.bytes));
          break;
        case Report::kEnd:
          receiver.End(slot.index, report.result);
          --underWay;
          free_.push_back(report.slot);
          break;
      }
    }
  }

 private:
  // What a worker hands to the list's thread.
  struct Report {
    enum Kind { kBegin, kBody, kEnd } kind = kEnd;
    std::size_t slot = 0;
    const AnswerHead* head = nullptr;  // kBegin
    std::string_view bytes;            // kBody
    HttpResult result;                 // kEnd
  };

  struct Slot {
    WinHttpChannel* channel = nullptr;
    std::thread thread;
    std::condition_variable wake;  // a job, an answer, or the end
    std::size_t index = 0;         // the receiver's number of the transfer under way
    std::optional<HttpRequest> job;
    bool answered = false;
    bool answer = false;
  };

  Report NextReport() {
    std::unique_lock lock(mutex_);
    reported_.wait(lock, [this] { return !reports_.empty(); });
    Report report = reports_.front();
    reports_.pop_front();
    return report;
  }

  void Answer(Slot& slot, bool yes) {
    {
      std::lock_guard lock(mutex_);
      slot.answered = true;
      slot.answer = yes;
    }
    slot.wake.notify_one();
  }

  // On a worker: hands report over; for a head or a piece of the body,
  // waits for the receiver's answer.
  bool Hand(Slot& slot, const Report& report) {
    std::unique_lock lock(mutex_);
    if (ending_) return false;
    reports_.push_back(report);
    reported_.notify_one();
    if (report.kind == Report::kEnd) return true;
    slot.wake.wait(lock, [&slot] { return slot.answered; });
    slot.answered = false;
    return slot.answer;
  }

  void Work(std::size_t number) {
    Slot& slot = slots_[number];
    for (;;) {
      HttpRequest request;
      {
        std::unique_lock lock(mutex_);
        slot.wake.wait(lock, [&] { return slot.job.has_value() || ending_; });
        if (ending_) return;
        request = std::move(*slot.job);
        slot.job.reset();
      }
      Report end;
      end.slot = number;
      end.result = windows::Exchange(
          *slot.channel, request,
          [&](const AnswerHead& head) {
            Report report;
            report.kind = Report::kBegin;
            report.slot = number;
            report.head = &head;
            return Hand(slot, report);
          },
          [&](std::string_view bytes) {
            Report report;
            report.kind = Report::kBody;
            report.slot = number;
            report.bytes = bytes;
            return Hand(slot, report);
          });
      Hand(slot, end);
    }
  }

  const ListOptions& options_;
  std::mutex mutex_;
  std::condition_variable reported_;
  std::deque<Report> reports_;
  std::vector<Slot> slots_;
  std::deque<std::size_t> free_;  // only the list's thread touches it
  bool ending_ = false;
};

}  // namespace

struct TransferList::Impl {
  // Kept between runs, so their connections are too.
  std::vector<std::unique_ptr<WinHttpChannel>> channels;
};

TransferList::TransferList() : impl_(std::make_unique<Impl>()) {}

TransferList::~TransferList() = default;

void TransferList::Disconnect() {
  for (const auto& channel : impl_->channels) channel->Reset();
}

void TransferList::Run(const ListOptions& options, ListReceiver& receiver) {
  const std::size_t connections = options.connections > 1 ? static_cast<std::size_t>(options.connections) : 1;
  while (impl_->channels.size() < connections) impl_->channels.push_back(std::make_unique<WinHttpChannel>());
  if (connections == 1) {
    std::size_t index = 0;
    ListRequest next;
    while (receiver.Next(index, next)) RunHere(*impl_->channels.front(), options, receiver, index, next);
    return;
  }
  Crew crew(impl_->channels, options, connections);
  crew.Run(receiver);
}

}  // namespace brv::platform
