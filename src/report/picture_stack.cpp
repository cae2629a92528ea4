#include "report/picture_stack.h"

#include <algorithm>
#include <string>

namespace somnexa::report {

namespace {

template <typename Find>
double stack(Find find, std::string_view prefix, int first, double left, double top, double width,
             const std::vector<ReportPicture>& pictures, int maxCount) {
    const int count = std::min(static_cast<int>(pictures.size()), maxCount);
    for (int k = 0; k < count; ++k) {
        const ReportPicture& p = pictures[static_cast<std::size_t>(k)];
        ReportObject* o = find(std::string(prefix) + std::to_string(first + k));
        if (!o || !p.exists()) continue;
        const double height = p.Aspect * width;
        o->Mm = QRectF(left, top, width, height);
        o->Picture = p;
        o->Visible = true;
        top += height;
    }
    return top;
}

}  // namespace

double StackPictures(ReportBand& band, std::string_view prefix, int first, double left, double top, double width,
                     const std::vector<ReportPicture>& pictures, int maxCount) {
    return stack([&band](const std::string& n) { return band.find(n); }, prefix, first, left, top, width, pictures,
                 maxCount);
}

double StackPictures(ReportTemplate& report, std::string_view prefix, int first, double left, double top,
                     double width, const std::vector<ReportPicture>& pictures, int maxCount) {
    return stack([&report](const std::string& n) { return report.find(n); }, prefix, first, left, top, width,
                 pictures, maxCount);
}

}  // namespace somnexa::report
