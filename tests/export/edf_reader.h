/*
 * Opens an EDF+ file read-only through EDFlib and copies out each signal's header fields, its full
 * digital and physical sample arrays, and every annotation, with times converted to seconds.
 * readEdf returns a ReadEdf whose result holds the open status. On a failed open only result and
 * filetype are filled, and traces and annotations stay empty. The header struct is held by a
 * unique_ptr, so the returned value owns it and it stays readable after the file is closed.
 */
#pragma once
// Reads an EDF+ file back through EDFlib's own reader, for the checks.

#include <edflib.h>

#include <memory>
#include <string>
#include <vector>

namespace somnexa::exporting::test {

struct ReadAnnotation {
    double onset = 0;     // seconds
    double duration = 0;  // seconds, -1 when absent
    std::string text;
};

struct ReadSignal {
    std::string label;
    std::string units;
    double physMin = 0, physMax = 0;
    int digMin = 0, digMax = 0;
    std::vector<int> digital;
    std::vector<double> physical;
    // Physical units per digital count. For example, physMin -100, physMax 100, digMin -32768 and
    // digMax 32767 give 200 / 65535 ≈ 0.00305.
    double step() const { return (physMax - physMin) / (digMax - digMin); }
};

struct ReadEdf {
    // The value edfopen_file_readonly returned, 0 on success; it stays -1 until the open is
    // attempted.
    int result = -1;
    int filetype = -1;
    std::unique_ptr<edf_hdr_struct> header = std::make_unique<edf_hdr_struct>();
    std::vector<ReadSignal> traces;
    std::vector<ReadAnnotation> annotations;
    double recordSeconds = 0;
};

inline ReadEdf readEdf(const std::string& name) {
    ReadEdf r;
    edf_hdr_struct& h = *r.header;
    // EDFLIB_READ_ALL_ANNOTATIONS makes the library collect the annotations that the loop at the
    // end reads back.
    r.result = edfopen_file_readonly(name.c_str(), &h, EDFLIB_READ_ALL_ANNOTATIONS);
    // The filetype is copied before the status check, so a failed open still reports what the
    // library saw.
    r.filetype = h.filetype;
    if (r.result != 0) return r;
    // datarecord_duration is counted in EDFLIB_TIME_DIMENSION units; dividing by it gives seconds
    // per data record.
    r.recordSeconds = static_cast<double>(h.datarecord_duration) / EDFLIB_TIME_DIMENSION;
    for (int i = 0; i < h.edfsignals; ++i) {
        const edf_param_struct& p = h.signalparam[i];
        ReadSignal s;
        // EDF header text fields are space-padded to a fixed width, so trailing spaces are
        // stripped after copying the label and units.
        s.label = p.label;
        s.units = p.physdimension;
        while (!s.label.empty() && s.label.back() == ' ') s.label.pop_back();
        while (!s.units.empty() && s.units.back() == ' ') s.units.pop_back();
        s.physMin = p.phys_min;
        s.physMax = p.phys_max;
        s.digMin = p.dig_min;
        s.digMax = p.dig_max;
        // Both buffers are sized to smp_in_file, this signal's sample count over the whole file,
        // so a single read fills each one.
        s.digital.resize(static_cast<std::size_t>(p.smp_in_file));
        s.physical.resize(static_cast<std::size_t>(p.smp_in_file));
        edfread_digital_samples(h.handle, i, static_cast<int>(p.smp_in_file), s.digital.data());
        // The digital read moves the signal's read position past the last sample. Rewinding lets
        // the physical read start again from the first sample.
        edfrewind(h.handle, i);
        edfread_physical_samples(h.handle, i, static_cast<int>(p.smp_in_file), s.physical.data());
        r.traces.push_back(std::move(s));
    }
    for (long long n = 0; n < h.annotations_in_file; ++n) {
        edf_annotation_struct a{};
        edf_get_annotation(h.handle, static_cast<int>(n), &a);
        // Onset and duration_l are in EDFLIB_TIME_DIMENSION units and are divided down to seconds.
        // A negative duration_l becomes -1.0, the absent marker of ReadAnnotation.
        r.annotations.push_back({static_cast<double>(a.onset) / EDFLIB_TIME_DIMENSION,
                                 a.duration_l < 0 ? -1.0 : static_cast<double>(a.duration_l) / EDFLIB_TIME_DIMENSION,
                                 a.annotation});
    }
    // The handle is closed once everything has been copied; the header fields stay in r.
    edfclose_file(h.handle);
    return r;
}

}  // namespace somnexa::exporting::test
