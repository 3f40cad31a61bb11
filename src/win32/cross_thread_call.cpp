/*
 * Hands an action to the window's thread through a posted message and blocks the caller on an
 * event until RunPosted has run it.
 */
#include "win32/cross_thread_call.h"

#include <exception>
#include <stdexcept>

#include "platform/windows/wide_text.h"

namespace brv::win32 {
namespace {

// Lives on the waiting caller's stack, so it is valid only until done is set; RunPosted therefore
// stores the error first and touches nothing afterwards.
struct PostedCall {
  const std::function<void()>* action;
  HANDLE done;
  std::exception_ptr error;
};

}  // namespace

CrossThreadCalls::CrossThreadCalls(HWND window)
    : window_(window), windowThread_(GetWindowThreadProcessId(window, nullptr)) {}

void CrossThreadCalls::RunAndWait(const std::function<void()>& action) const {
  // Waiting here on the window's own thread would block the very thread that has to run the
  // action.
  if (OnWindowThread()) {
    action();
    return;
  }
  platform::windows::UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done.valid()) throw std::runtime_error("cannot make the event of a call to the window's thread");
  PostedCall call{&action, done.get(), nullptr};
  if (!PostMessageW(window_, kMessage, 0, reinterpret_cast<LPARAM>(&call)))
    throw std::runtime_error("cannot post a call to the window's thread");
  WaitForSingleObject(done.get(), INFINITE);
  if (call.error) std::rethrow_exception(call.error);
}

void CrossThreadCalls::RunPosted(LPARAM posted) {
  auto* call = reinterpret_cast<PostedCall*>(posted);
  try {
    (*call->action)();
  } catch (...) {
    call->error = std::current_exception();
  }
  SetEvent(call->done);
}

}  // namespace brv::win32
