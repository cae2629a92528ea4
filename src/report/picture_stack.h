#pragma once
// Charts placed one under another: each keeps its own height-to-width ratio
// at the width given, and the next starts where it ends.

#include <climits>
#include <string_view>
#include <vector>

#include "report/report_template.h"

namespace somnexa::report {

// Object prefix + (first + k) shows pictures[k] at (left, top), the width
// given and height = aspect × width; top moves down by that height. A picture
// that does not exist leaves its object hidden. Where the template has fewer
// objects than there are pictures, the last one is copied under the next
// name in its band, so that every picture is printed. At most maxCount
// pictures are looked at. Returns the final top.
double StackPictures(ReportBand& band, std::string_view prefix, int first, double left, double top, double width,
                     const std::vector<ReportPicture>& pictures, int maxCount = INT_MAX);
double StackPictures(ReportTemplate& report, std::string_view prefix, int first, double left, double top,
                     double width, const std::vector<ReportPicture>& pictures, int maxCount = INT_MAX);

}  // namespace somnexa::report
