// The list over libcurl's multi interface: one easy handle per connection
// slot, reused from transfer to transfer so that each keeps its connection.
#include "platform/transfer_list.h"

#include <curl/curl.h>

#include <charconv>
#include <optional>
#include <stdexcept>

#include "platform/linux/curl_transfer.h"

namespace brv::platform {
namespace {

// The first byte of a 206's "Content-Range: bytes FIRST-LAST/SIZE"; -1 when
// the answer has none that reads so.
std::int64_t RangeStartOf(CURL* handle) {
  curl_header* header = nullptr;
  if (curl_easy_header(handle, "Content-Range", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return -1;
  std::string_view value = header->value;
  constexpr std::string_view kUnit = "bytes ";
  if (value.substr(0, kUnit.size()) != kUnit) return -1;
  value.remove_prefix(kUnit.size());
  std::int64_t first = -1;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), first);
  if (error != std::errc() || end == value.data() + value.size() || *end != '-') return -1;
  return first;
}

}  // namespace

struct TransferList::Impl {
  std::optional<TransferRunner> runner;  // keeps the connections between runs
  std::vector<CURL*> idle;               // handles of free slots

  // One transfer under way.
  struct Slot {
    CURL* handle = nullptr;
    std::size_t index = 0;
    curl_slist* headers = nullptr;
    bool begun = false;
    bool aborted = false;
  };
  std::vector<Slot> busy;

  ~Impl() { Drop(); }

  void Drop() {
    runner.reset();
    for (Slot& slot : busy) {
      curl_slist_free_all(slot.headers);
      curl_easy_cleanup(slot.handle);
    }
    busy.clear();
    for (CURL* handle : idle) curl_easy_cleanup(handle);
    idle.clear();
  }

  bool Ready() {
    try {
      if (!runner) runner.emplace();
      return true;
    } catch (const std::runtime_error&) {
      return false;
    }
  }

  Slot* SlotOf(CURL* handle) {
    for (Slot& slot : busy)
      if (slot.handle == handle) return &slot;
    return nullptr;
  }

  // Hands the answer's head to the receiver once, before its first byte.
  static bool BeginOnce(Slot& slot, ListReceiver& receiver) {
    if (slot.begun) return true;
    slot.begun = true;
    ListAnswer answer;
    answer.status = StatusOf(slot.handle);
    curl_off_t length = -1;
    curl_easy_getinfo(slot.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    answer.length = length >= 0 ? length : -1;
    if (answer.status == 206) answer.rangeStart = RangeStartOf(slot.handle);
    return receiver.Begin(slot.index, answer);
  }

  bool Start(const ListOptions& options, std::size_t index, const ListRequest& request, ListReceiver& receiver) {
    CURL* handle = nullptr;
    if (!idle.empty()) {
      handle = idle.back();
      idle.pop_back();
    } else {
      handle = curl_easy_init();
      if (handle == nullptr) return false;
    }
    curl_easy_reset(handle);
    SetRequestBasics(handle, request.url, options.connectTimeout, options.userAgent);
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    const std::string range = std::to_string(request.rangeFrom) + "-";
    if (request.rangeFrom > 0) curl_easy_setopt(handle, CURLOPT_RANGE, range.c_str());
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : options.headers)
      headers = curl_slist_append(headers, (name + ": " + value).c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    busy.push_back({handle, index, headers});
    // The slot is found again by its handle: busy may grow meanwhile.
    const bool added = runner->Add(handle, options.inactivity, [this, handle, &receiver](std::string_view bytes) {
      Slot& slot = *SlotOf(handle);
      if (!IsSuccess(StatusOf(handle))) return false;  // an error page is never handed over
      if (!BeginOnce(slot, receiver) || !receiver.Body(slot.index, bytes)) {
        slot.aborted = true;
        return false;
      }
      return true;
    });
    if (!added) {
      Finish(handle, CURLE_FAILED_INIT, receiver);
      return false;
    }
    return true;
  }

  void Finish(CURL* handle, CURLcode code, ListReceiver& receiver) {
    Slot* found = SlotOf(handle);
    if (found == nullptr) return;
    Slot slot = *found;
    busy.erase(busy.begin() + (found - busy.data()));
    HttpResult result;
    result.status = StatusOf(handle);
    if (slot.aborted) result.outcome = HttpOutcome::kAborted;
    else if (code == CURLE_OPERATION_TIMEDOUT) result.outcome = HttpOutcome::kTimedOut;
    else if (result.status != 0 && !IsSuccess(result.status)) result.outcome = HttpOutcome::kStatus;
    else if (code != CURLE_OK) result.outcome = HttpOutcome::kFailed;
    else if (!BeginOnce(slot, receiver)) result.outcome = HttpOutcome::kAborted;  // an empty body is a complete one
    else result.outcome = HttpOutcome::kComplete;
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(slot.headers);
    idle.push_back(handle);
    receiver.End(slot.index, result);
  }
};

TransferList::TransferList() : impl_(std::make_unique<Impl>()) {}

TransferList::~TransferList() = default;

void TransferList::Disconnect() { impl_->Drop(); }

void TransferList::Run(const ListOptions& options, ListReceiver& receiver) {
  Impl& impl = *impl_;
  const std::size_t connections = options.connections < 1 ? 1 : static_cast<std::size_t>(options.connections);
  const bool ready = impl.Ready();
  if (ready) impl.runner->LimitConnections(static_cast<long>(connections));
  std::size_t index = 0;
  ListRequest request;
  for (;;) {
    // Fill the free slots, in the list's order.
    while (impl.busy.size() < connections && receiver.Next(index, request)) {
      if (ready) impl.Start(options, index, request, receiver);
      else receiver.End(index, HttpResult{});
    }
    if (impl.busy.empty()) return;
    for (const TransferRunner::Finished& finished : impl.runner->Drive())
      impl.Finish(finished.handle, finished.result, receiver);
  }
}

}  // namespace brv::platform
