/*
 * Maps the sex stored for a patient to the wording of the current language, using the Male and
 * Female translations of the new-patient form for each listed language code. SexWordings collects
 * every distinct trimmed wording per sex, compared without regard to case. It also keeps the
 * current language's wordings for display. read recognises a stored value in any language, and
 * shown turns it into the current wording, leaving unrecognised text as it was. ShownSexOfPatient
 * reads Gender over the patient connection and applies shown.
 */
#include "sex_text.h"

#include "records/text_case.h"
#include "storage/message_catalogue.h"

namespace somnexa::patients {

namespace {

constexpr const char* kForm = "frmNewPatient";
// Every code listed here is loaded, so a value stored under any of these languages is still
// recognised.
constexpr int kLanguageCodes[] = {1, 2, 3};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool listed(const std::vector<std::string>& wordings, std::string_view text) {
    for (const std::string& w : wordings)
        if (records::equalsIgnoringCase(w, text)) return true;
    return false;
}

void addWording(std::vector<std::string>& wordings, const std::string& text) {
    const std::string_view t = trimmed(text);
    // Duplicates that differ only in case are kept once, so the lists stay short when several
    // languages share a wording.
    if (!t.empty() && !listed(wordings, t)) wordings.emplace_back(t);
}

}  // namespace

SexWordings::SexWordings() = default;

SexWordings::SexWordings(storage::Databases& dm, int languageCode) {
    for (int code : kLanguageCodes) {
        storage::TranslationTable table;
        storage::LoadLanguageTable(dm, kForm, code, table);
        const std::string male = table.translate("Male");
        const std::string female = table.translate("Female");
        addWording(male_, male);
        addWording(female_, female);
        if (code == languageCode) {
            // A blank translation in the current language leaves the displayed wording as it was.
            if (!trimmed(male).empty()) maleShown_ = male;
            if (!trimmed(female).empty()) femaleShown_ = female;
        }
    }
}

std::string ShownSexOfPatient(storage::Databases& dm, const std::string& patientID, int languageCode) {
    storage::Query q;
    if (dm.ExecSQL(q, "select Gender from tPatients where PatientID =" + storage::QuotedStr(patientID),
                   storage::kPatientConnection, false) <= 0)
        return {};
    const std::string stored = q.FieldByName("Gender").AsString();
    // A blank stored value returns empty without loading any table.
    return trimmed(stored).empty() ? std::string() : SexWordings(dm, languageCode).shown(stored);
}

Sex SexWordings::read(std::string_view stored) const {
    const std::string_view t = trimmed(stored);
    if (t.empty()) return Sex::Unknown;
    // A wording shared by both items cannot tell them apart.
    const bool male = listed(male_, t);
    const bool female = listed(female_, t);
    if (male == female) return Sex::Unknown;
    return male ? Sex::Male : Sex::Female;
}

std::string SexWordings::wording(Sex sex) const {
    switch (sex) {
        case Sex::Male: return maleShown_;
        case Sex::Female: return femaleShown_;
        case Sex::Unknown: break;
    }
    return {};
}

std::string SexWordings::shown(std::string_view stored) const {
    const Sex sex = read(stored);
    // Unknown covers both an unlisted value and one listed for both sexes; either one is returned
    // exactly as stored.
    return sex == Sex::Unknown ? std::string(stored) : wording(sex);
}

}  // namespace somnexa::patients
