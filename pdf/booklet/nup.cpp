/*
 * Builds the booklet starting settings: NUp's defaults with cell margin and border turned off.
 */
#include "pdf/booklet/nup.hpp"

namespace imposer::booklet {

NUp DefaultBookletNUp() {
  NUp nup;
  nup.Margin = 0;
  nup.Border = false;
  nup.BookletGuides = false;
  nup.MultiFolio = false;
  nup.FolioSize = 8;
  nup.BookletType = 0;
  nup.BookletBinding = 0;
  return nup;
}

}  // namespace imposer::booklet
