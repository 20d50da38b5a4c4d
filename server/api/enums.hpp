#pragma once
// The thirteen string enumerations of the API: one table of values each.
#include "server/api/schema.hpp"

namespace imposer::api {

struct BindingTag {
  static constexpr std::string_view name = "Binding";
  static constexpr std::array<std::string_view, 2> values{"top", "side"};
};
using Binding = Enum<BindingTag>;

struct BindingTypeTag {
  static constexpr std::string_view name = "BindingType";
  static constexpr std::array<std::string_view, 2> values{"long", "short"};
};
using BindingType = Enum<BindingTypeTag>;

struct DirectionTag {
  static constexpr std::string_view name = "Direction";
  static constexpr std::array<std::string_view, 2> values{"vertical", "horizontal"};
};
using Direction = Enum<DirectionTag>;

struct DuplexAxisTag {
  static constexpr std::string_view name = "DuplexAxis";
  static constexpr std::array<std::string_view, 3> values{"long", "short", "none"};
};
using DuplexAxis = Enum<DuplexAxisTag>;

struct ErrorKindTag {
  static constexpr std::string_view name = "ErrorKind";
  static constexpr std::array<std::string_view, 6> values{"pdfInfo", "notPdfFile", "fileIsEmpty",
                                                          "outOfDiskSpace", "unsupportedPdfV2",
                                                          "pdfWorkerEnded"};
};
using ErrorKind = Enum<ErrorKindTag>;

struct ImpositionModeTag {
  static constexpr std::string_view name = "ImpositionMode";
  static constexpr std::array<std::string_view, 2> values{"booklet", "perfect"};
};
using ImpositionMode = Enum<ImpositionModeTag>;

struct OrientationTag {
  static constexpr std::string_view name = "Orientation";
  static constexpr std::array<std::string_view, 2> values{"portrait", "landscape"};
};
using Orientation = Enum<OrientationTag>;

struct OrientationOrBindingTag {
  static constexpr std::string_view name = "OrientationOrBinding";
  static constexpr std::array<std::string_view, 4> values{"portrait", "landscape", "topfold",
                                                          "sidefold"};
};
using OrientationOrBinding = Enum<OrientationOrBindingTag>;

struct OverlayTypeTag {
  static constexpr std::string_view name = "OverlayType";
  static constexpr std::array<std::string_view, 3> values{"centerMarks", "sheetNumbers",
                                                          "pageNumbersOverlay"};
};
using OverlayType = Enum<OverlayTypeTag>;

struct PageOrderingRuleSeqTypeTag {
  static constexpr std::string_view name = "PageOrderingRuleSeqType";
  static constexpr std::array<std::string_view, 2> values{"ordered", "workAndTurn"};
};
using PageOrderingRuleSeqType = Enum<PageOrderingRuleSeqTypeTag>;

struct PageOrderingRuleTypeTag {
  static constexpr std::string_view name = "PageOrderingRuleType";
  static constexpr std::array<std::string_view, 2> values{"page", "spread"};
};
using PageOrderingRuleType = Enum<PageOrderingRuleTypeTag>;

struct ResizeModeTag {
  static constexpr std::string_view name = "ResizeMode";
  static constexpr std::array<std::string_view, 2> values{"usePdfSize", "fitMaxPageSize"};
};
using ResizeMode = Enum<ResizeModeTag>;

struct SheetSplitTag {
  static constexpr std::string_view name = "SheetSplit";
  static constexpr std::array<std::string_view, 2> values{"cut", "fold"};
};
using SheetSplit = Enum<SheetSplitTag>;

using OptBinding = Opt<Binding>;
using OptBindingType = Opt<BindingType>;
using OptErrorKind = Opt<ErrorKind>;
using OptPageOrderingRuleSeqType = Opt<PageOrderingRuleSeqType>;

}  // namespace imposer::api
