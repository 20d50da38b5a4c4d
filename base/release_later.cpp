/*
 * A thread_local pointer names the innermost DeferredReleases. Construction makes the new scope
 * current, destruction releases its holdings and restores the outer scope, and HoldUntilReleased
 * appends to the current scope.
 */
#include "base/release_later.hpp"

namespace imposer::base {
namespace {

thread_local DeferredReleases* current = nullptr;

}  // namespace

DeferredReleases::DeferredReleases() : outer_(current) { current = this; }

DeferredReleases::~DeferredReleases() {
  ReleaseNow();
  current = outer_;
}

void DeferredReleases::ReleaseNow() {
  // Resetting each pointer in turn drops objects in the order they were given; clear then empties
  // the vector.
  for (std::shared_ptr<void>& held : held_) held.reset();
  held_.clear();
}

void HoldUntilReleased(std::shared_ptr<void> held) {
  if (current) current->held_.push_back(std::move(held));
}

}  // namespace imposer::base
