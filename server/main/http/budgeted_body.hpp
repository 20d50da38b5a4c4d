#pragma once
// A Beast body type for requests: the body is read into memory and counted
// against the body budget byte by byte as it arrives; an announced length
// reserves nothing. Included by the connection alone, which is where Beast
// is known.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>

#include "server/main/http/body_budget.hpp"

namespace imposer::server_main {

struct BodyInMemory {
  std::string bytes;
  BodyBudget::Reservation held;
  bool over_budget = false;

  // Counts `size` more bytes against the budget and makes room for them,
  // growing by doubling but never beyond the `announced` length; false, with
  // over_budget set, when they do not fit into the budget.
  bool MakeRoom(std::size_t size, const std::optional<std::uint64_t>& announced);
};

struct BudgetedBody {
  using value_type = BodyInMemory;

  class reader {
   public:
    template <bool kIsRequest, class Fields>
    reader(boost::beast::http::header<kIsRequest, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>& length, boost::beast::error_code& ec) {
      length_ = length ? std::optional<std::uint64_t>(*length) : std::nullopt;
      ec = {};
    }

    template <class ConstBuffers>
    std::size_t put(const ConstBuffers& buffers, boost::beast::error_code& ec) {
      const std::size_t size = boost::asio::buffer_size(buffers);
      if (!body_.MakeRoom(size, length_)) {
        ec = boost::beast::http::error::body_limit;
        return 0;
      }
      for (auto it = boost::asio::buffer_sequence_begin(buffers);
           it != boost::asio::buffer_sequence_end(buffers); ++it) {
        const boost::asio::const_buffer piece = *it;
        body_.bytes.append(static_cast<const char*>(piece.data()), piece.size());
      }
      ec = {};
      return size;
    }

    void finish(boost::beast::error_code& ec) { ec = {}; }

   private:
    value_type& body_;
    std::optional<std::uint64_t> length_;
  };
};

}  // namespace imposer::server_main
