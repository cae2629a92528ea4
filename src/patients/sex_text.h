#pragma once
// The patient's sex is stored as the text of the Sex item in the language in
// use when the record was saved ("Male", "男", ...). The stored files and the
// import rely on that text, so it stays; reading it back goes through every
// wording the Languages data holds for the two items, so a record saved under
// one language shows (and saves) correctly under the other.

#include <string>
#include <string_view>
#include <vector>

#include "storage/databases.h"

namespace somnexa::patients {

enum class Sex { Unknown, Male, Female };

class SexWordings {
public:
    // The keys "Male" and "Female" only (no database at hand).
    SexWordings();
    // Every wording of the two items in the Languages data, and the wording
    // of languageCode (1 Simplified Chinese, 3 English) for showing them.
    SexWordings(storage::Databases& dm, int languageCode);

    // Which item a stored text names, in any language, ignoring letter case
    // and surrounding blanks; Unknown for an empty or foreign text.
    Sex read(std::string_view stored) const;
    // The wording of the language in use; for an unknown text the text itself.
    std::string shown(std::string_view stored) const;
    std::string wording(Sex sex) const;

private:
    std::vector<std::string> male_{"Male"};
    std::vector<std::string> female_{"Female"};
    std::string maleShown_ = "Male";
    std::string femaleShown_ = "Female";
};

// A patient's sex in the wording of languageCode, from the whole text the
// patient database keeps: the patient record of the data files holds only
// four bytes, too few for "Female". Empty when the patient or the text is
// not there.
std::string ShownSexOfPatient(storage::Databases& dm, const std::string& patientID, int languageCode);

}  // namespace somnexa::patients
