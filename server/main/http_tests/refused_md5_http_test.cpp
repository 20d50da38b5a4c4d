// A service whose OpenSSL refuses MD5, as a FIPS configuration does: an
// imposition, whose files are named by MD5 digests, is answered with an
// error that names OpenSSL's reason, and the service goes on serving.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "testing/http/impose_fixture.hpp"

namespace imposer::imposer_test {
namespace {

class RefusedMd5Http : public ImposeHttp {
 protected:
  // The service and its workers read this OpenSSL configuration, which
  // fetches only algorithms of the property "fips=yes".
  static void SetUpTestSuite() {
    const std::string conf = ::testing::TempDir() + "/refused_md5_openssl.cnf";
    std::ofstream(conf) << "openssl_conf = openssl_init\n"
                           "[openssl_init]\n"
                           "alg_section = algorithm_sect\n"
                           "[algorithm_sect]\n"
                           "default_properties = fips=yes\n";
    ::setenv("OPENSSL_CONF", conf.c_str(), 1);
    server_.emplace(ImposerProcess::Start());
    ::unsetenv("OPENSSL_CONF");
  }
};

TEST_F(RefusedMd5Http, AnImpositionIsRefusedWithOpenSslsReason) {
  const std::string source = ExactSource("a4.pdf", {210, 297});
  const api::ImposeRequest request = Request(source, dir_ / "out", 4, {210, 297}, {450, 640});
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const api::Error error = Failed(Impose(request));
    EXPECT_TRUE(error.message.starts_with("pdf info: md5: start: error:")) << error.message;
    EXPECT_NE(error.message.find("digital envelope routines::unsupported"), std::string::npos)
        << error.message;
    EXPECT_EQ(error.kind, api::OptErrorKind(api::ErrorKind::Of("pdfInfo"))) << error.message;
  }
  EXPECT_TRUE(server_->Running());
}

}  // namespace
}  // namespace imposer::imposer_test
