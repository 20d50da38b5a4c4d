#pragma once
// A process-wide bound on the request-body bytes held in memory at once:
// each body is reserved before it is read, so that many full-size uploads
// at once are refused instead of exhausting the machine.
#include <cstdint>
#include <mutex>
#include <optional>

namespace imposer::server_main {

class BodyBudget {
 public:
  // Bytes of the budget held for one body; given back when it ends.
  class Reservation {
   public:
    Reservation() = default;
    Reservation(Reservation&& other) noexcept;
    Reservation& operator=(Reservation&& other) noexcept;
    ~Reservation();

    // Holds `more` bytes besides; false, holding what it held, when they are not free.
    bool Grow(std::uint64_t more);
    std::uint64_t bytes() const { return bytes_; }

   private:
    friend class BodyBudget;
    Reservation(BodyBudget& budget, std::uint64_t bytes) : budget_(&budget), bytes_(bytes) {}
    void Release();

    BodyBudget* budget_ = nullptr;
    std::uint64_t bytes_ = 0;
  };

  explicit BodyBudget(std::uint64_t total) : total_(total) {}
  BodyBudget(const BodyBudget&) = delete;
  BodyBudget& operator=(const BodyBudget&) = delete;

  // `bytes` held until the reservation ends, or nothing when they are not
  // free. The budget must outlive its reservations.
  std::optional<Reservation> Reserve(std::uint64_t bytes);

  std::uint64_t total() const { return total_; }
  std::uint64_t used() const;

 private:
  bool Take(std::uint64_t bytes);
  void Give(std::uint64_t bytes);

  const std::uint64_t total_;
  mutable std::mutex mutex_;
  std::uint64_t used_ = 0;
};

}  // namespace imposer::server_main
