/*
 * Accounts the budget under one mutex through Take and Give. Reserve takes bytes first, then hands
 * out a Reservation that owns them. Grow takes more, and Release gives back everything held and
 * unbinds the reservation. Moves pass both the budget pointer and the byte count, so each byte is
 * given back exactly once.
 */
#include "server/main/http/body_budget.hpp"

#include <utility>

namespace imposer::server_main {

// The moved-from reservation is left unbound with 0 bytes, so its destructor gives nothing back.
BodyBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

BodyBudget::Reservation& BodyBudget::Reservation::operator=(Reservation&& other) noexcept {
  if (this != &other) {
    // The bytes held before are given back before the other's are taken over.
    Release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

BodyBudget::Reservation::~Reservation() { Release(); }

bool BodyBudget::Reservation::Grow(std::uint64_t more) {
  // Growing by zero succeeds even when the reservation is unbound.
  if (more == 0) return true;
  if (!budget_ || !budget_->Take(more)) return false;
  bytes_ += more;
  return true;
}

void BodyBudget::Reservation::Release() {
  if (budget_) budget_->Give(bytes_);
  budget_ = nullptr;
  bytes_ = 0;
}

std::optional<BodyBudget::Reservation> BodyBudget::Reserve(std::uint64_t bytes) {
  if (!Take(bytes)) return std::nullopt;
  return Reservation(*this, bytes);
}

std::uint64_t BodyBudget::used() const {
  std::lock_guard lock(mutex_);
  return used_;
}

bool BodyBudget::Take(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  // used_ never exceeds total_, so total_ - used_ cannot wrap. With 1000 total and 600 used, 401
  // is refused.
  if (bytes > total_ - used_) return false;
  used_ += bytes;
  return true;
}

void BodyBudget::Give(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  used_ -= bytes;
}

}  // namespace imposer::server_main
