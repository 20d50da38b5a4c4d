# Every answer that the tests get from the real executable is recorded into
# the exchange log (testing/http/exchange_log.hpp) and checked
# against the OpenAPI description by http_answers_node once they have all run.
set(IMPOSER_EXCHANGE_LOG ${CMAKE_BINARY_DIR}/exchange_log)
set(exchange_log_properties FIXTURES_REQUIRED exchange_log FIXTURES_SETUP http_exchanges)
