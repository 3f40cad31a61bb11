/*
 * Counts running hashes in one process-wide semaphore.
 */
#include "server/hash_slots.h"

#include <semaphore>

namespace brv::service {
namespace {

std::counting_semaphore<kHashSlots>& Slots() {
  static std::counting_semaphore<kHashSlots> slots(kHashSlots);
  return slots;
}

}  // namespace

// A constructor that throws gets no destructor call, so a failed wait releases nothing.
HashSlot::HashSlot() {
  if (!Slots().try_acquire_for(kHashWait)) throw HashesBusy();
}

HashSlot::~HashSlot() { Slots().release(); }

}  // namespace brv::service
