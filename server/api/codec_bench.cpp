// Decoding a realistic ImposeRequest (overlays of several kilobytes of SVG)
// and encoding a realistic ImposeResult, each against the floor of copying
// the same number of bytes in the same run.
#include <string>

#include <benchmark/benchmark.h>

#include "server/api/codec.hpp"

namespace {

// The quotes and newlines are JSON escapes because the text is pasted inside a JSON string value.
// The modulo keeps each mark within the 640 by 450 sheet. For example, mark 100 starts at (60,
// 400).
std::string SvgOverlay(int marks) {
  std::string svg =
      R"(<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640mm\" height=\"450mm\">\n)";
  for (int i = 0; i < marks; ++i) {
    svg += R"(<path d=\"M)" + std::to_string(i * 7 % 640) + " " + std::to_string(i * 13 % 450) +
           R"( l5 0 0 5\" stroke=\"#000\" stroke-width=\"0.25\"/>\n)";
  }
  return svg + "</svg>";
}

const std::string& ImposeBody() {
  // Built once on the first call and then shared, so the body is never rebuilt inside a timed
  // loop.
  static const std::string body = [] {
    std::string overlays;
    const char* kinds[] = {"centerMarks", "sheetNumbers", "pageNumbersOverlay",
                           "pageNumbersOverlay"};
    // Four overlays with 60, 80, 100 and 120 marks. Only the last two carry a pageNumber, 2 and 3.
    for (int i = 0; i < 4; ++i) {
      if (i) overlays += ",";
      overlays += R"({"kind":")" + std::string(kinds[i]) + R"(","svg":")" +
                  SvgOverlay(60 + 20 * i) + "\"" +
                  (i >= 2 ? R"(,"pageNumber":)" + std::to_string(i) : "") + "}";
    }
    return R"({"filepath":"/data/jobs/2024/brochure-final.pdf","outputDirBase":"/data/out",)"
           R"("imposition":{"nup":8,"variantId":"8-2x2x2","docOnPageSize":{"width":148.5,"height":210},)"
           R"("pageSize":{"width":148.5,"height":210},"sheetSize":{"width":640,"height":450},)"
           R"("impositionMode":"booklet","binding":"side","duplex":"long","resizeMode":"fitMaxPageSize",)"
           R"("overlays":[)" +
           overlays + R"(]},"overwrite":false})";
  }();
  return body;
}

// Fills every PdfInfo field. Per-page entries are added only when with_pages is set, with heights
// cycling 210, 210.25 and 210.5 and rotations cycling 0, 90, 180 and 270.
imposer::api::PdfInfo Info(const char* path, std::int64_t pages, bool with_pages) {
  imposer::api::PdfInfo info;
  info.numberPages = pages;
  info.size = {148.5, 210.00000000000003};
  info.fileSize = 48'213'377;
  info.version = "1.7";
  info.producer = "Imposer";
  info.hasMultiSizes = false;
  info.hasMultiRotations = false;
  info.filepath = path;
  info.rotationDegrees = 0;
  if (with_pages) {
    info.pagesInfo.emplace();
    for (std::int64_t i = 0; i < pages; ++i)
      info.pagesInfo->push_back({{148.5, 210.0 + (i % 3) * 0.25}, (i % 4) * 90});
  }
  return info;
}

const imposer::api::ImposeResult& Result() {
  static const imposer::api::ImposeResult result = [] {
    // Aggregate order gives four PdfInfos, default imposition changes and a present but empty
    // ordering list, which the loop below then appends to.
    imposer::api::ImposeResult r{Info("/data/jobs/brochure.pdf", 120, true),
                                 Info("/data/out/pages-0f3a.pdf", 120, false),
                                 Info("/data/out/imposed-77c1.pdf", 16, false),
                                 Info("/data/out/sheets-9be2.pdf", 16, false),
                                 {},
                                 std::vector<imposer::api::ImposedPageOrderingInfoItem>{}};
    r.impositionChanges.binding = imposer::api::Binding("top");
    for (std::int64_t i = 0; i < 256; ++i)
      r.imposedPageOrderingInfo->push_back({i % 120 + 1, i % 3 == 0, i >= 240});
    return r;
  }();
  return result;
}

void BM_BaselineCopyRequestBytes(benchmark::State& state) {
  const std::string& body = ImposeBody();
  for (auto _ : state) {
    // The copy gives the time floor for moving the same bytes that the decode benchmarks parse.
    std::string copy = body;
    benchmark::DoNotOptimize(copy.data());
  }
  // Reporting the same byte count makes throughput comparable with the decode benchmarks.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_BaselineCopyRequestBytes);

void BM_DecodeImposeRequest(benchmark::State& state) {
  const std::string& body = ImposeBody();
  for (auto _ : state) {
    auto request = imposer::api::DecodeJson<imposer::api::ImposeRequest>(body);
    if (!request) state.SkipWithError(request.error().text().c_str());
    // Keeps the decoded result alive so the decode cannot be optimised away.
    benchmark::DoNotOptimize(request);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
  state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_DecodeImposeRequest);

void BM_DecodeAndValidateImposeRequest(benchmark::State& state) {
  const std::string& body = ImposeBody();
  for (auto _ : state) {
    auto request = imposer::api::DecodeJson<imposer::api::ImposeRequest>(body);
    // The || means Validate runs only after a successful decode.
    if (!request || !imposer::api::Validate(*request))
      state.SkipWithError("invalid benchmark body");
    benchmark::DoNotOptimize(request);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_DecodeAndValidateImposeRequest);

void BM_BaselineCopyResultBytes(benchmark::State& state) {
  // Encoded once outside the loop, so only the copy is timed.
  const std::string text = imposer::api::EncodeJson(Result());
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BaselineCopyResultBytes);

void BM_EncodeImposeResult(benchmark::State& state) {
  const imposer::api::ImposeResult& result = Result();
  // Taken from the last iteration; each iteration encodes the same result, so every iteration
  // gives the same size.
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = imposer::api::EncodeJson(result);
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
  state.counters["text_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodeImposeResult);

void BM_ValidateAndEncodeImposeResult(benchmark::State& state) {
  const imposer::api::ImposeResult& result = Result();
  std::size_t size = 0;
  for (auto _ : state) {
    // Validation runs inside the timed loop, so the difference from BM_EncodeImposeResult is its
    // cost.
    if (!imposer::api::Validate(result)) state.SkipWithError("invalid benchmark result");
    std::string text = imposer::api::EncodeJson(result);
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_ValidateAndEncodeImposeResult);

}  // namespace
