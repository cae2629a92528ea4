/*
 * Lays pictures top to bottom in objects named prefix plus a running number, from first upward. A
 * missing object is created as a copy of the object with the previous number. Both overloads share
 * stack: one searches a single band, the other searches every band and adds each copy to the band
 * holding its predecessor. Each returns the y just below the last picture placed.
 */
#include "report/picture_stack.h"

#include <algorithm>
#include <string>

namespace somnexa::report {

namespace {

// Object name in band as a copy of the object before it, when that exists.
ReportObject* addAfter(ReportBand& band, const std::string& name, const std::string& before) {
    // Gives null when there is nothing to copy, and the caller then skips that picture.
    const ReportObject* previous = band.find(before);
    if (!previous) return nullptr;
    ReportObject copy = *previous;
    copy.Name = name;
    band.Objects.push_back(std::move(copy));
    // The pointer lives in the band's vector, so a later push_back to that band can invalidate it.
    return &band.Objects.back();
}

template <typename Find, typename Add>
double stack(Find find, Add add, std::string_view prefix, int first, double left, double top, double width,
             const std::vector<ReportPicture>& pictures, int maxCount) {
    const int count = std::min(static_cast<int>(pictures.size()), maxCount);
    for (int k = 0; k < count; ++k) {
        const ReportPicture& p = pictures[static_cast<std::size_t>(k)];
        const std::string name = std::string(prefix) + std::to_string(first + k);
        ReportObject* o = find(name);
        // Only later numbers are created; if prefix plus first is absent, item 0 is skipped. With
        // only pic1 present, pic2 is copied from pic1 and pic3 from pic2.
        if (!o && k > 0) o = add(name, std::string(prefix) + std::to_string(first + k - 1));
        // A picture that does not exist takes no space and leaves its object unchanged.
        if (!o || !p.exists()) continue;
        // Height is Aspect times width: width 80 with Aspect 0.75 gives 60.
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
    return stack([&band](const std::string& n) { return band.find(n); },
                 [&band](const std::string& n, const std::string& before) { return addAfter(band, n, before); },
                 prefix, first, left, top, width, pictures, maxCount);
}

double StackPictures(ReportTemplate& report, std::string_view prefix, int first, double left, double top,
                     double width, const std::vector<ReportPicture>& pictures, int maxCount) {
    const auto add = [&report](const std::string& n, const std::string& before) -> ReportObject* {
        for (ReportBand& band : report.Bands)
            if (band.find(before)) return addAfter(band, n, before);
        return nullptr;
    };
    return stack([&report](const std::string& n) { return report.find(n); }, add, prefix, first, left, top, width,
                 pictures, maxCount);
}

}  // namespace somnexa::report
