// How page orientation and binding edge combine into a binding type, and how
// a catalogue entry reads them.
#include "server/api/records.hpp"

namespace imposer::api {

BindingType BindingTypeFromOrientationBinding(const Orientation& orientation,
                                              const Binding& binding) {
  // Only portrait bound at the top and landscape bound at the side bind on the short edge; every
  // other pair, unknown strings included, gives long. For example, portrait with side gives long.
  const bool short_edge = (orientation == "portrait" && binding == "top") ||
                          (orientation == "landscape" && binding == "side");
  return short_edge ? BindingType::Of("short") : BindingType::Of("long");
}

api::BindingType Imposition::BindingType() const {
  return BindingTypeFromOrientationBinding(pageSize.Orientation(), binding);
}

bool ImpositionInfo::IsPageTransposedOnSheet(const api::Orientation& orientation,
                                             const api::Binding& binding) const {
  const OrientationOrBinding& when = pageTransposedOnSheetWhen;
  // Tried in order; an empty or unrecognised condition falls through to false.
  if (when == "portrait") return orientation == "portrait";
  if (when == "landscape") return orientation == "landscape";
  if (when == "sidefold") return binding == "side";
  if (when == "topfold") return binding == "top";
  return false;
}

bool ImpositionInfo::IsBindingConstraintMet(const BindingType& binding_type) const {
  // With no constraint, any binding type passes.
  if (!bindingConstraint.IsSet()) return true;
  const BindingType& constraint = bindingConstraint.value;
  // A set constraint matches only an equal "short" or "long", so a constraint with any other value
  // rejects every type, even an equal one.
  return (constraint == "short" && binding_type == "short") ||
         (constraint == "long" && binding_type == "long");
}

}  // namespace imposer::api
