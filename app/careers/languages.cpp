// The languages bought with their points on the spending screen, after the
// native ones are marked.
#include "app/careers/career_steps.h"
#include "app/careers/spending_screen.h"

namespace vg {

void FixKnownLanguages(CareerWork& work) {
  for (int i = 1; i <= work.langCount; ++i) work.workLangs[i].floorLevel = work.workLangs[i].level;
}

void BuyLanguages(vt::Console& con, CareerWork& work, MainStats& traits) {
  if (!StartLanguages(work, traits)) return;  // nothing to spend: no screen
  RunSpendingScreen(con, work.workLangs, work, traits);
  FixKnownLanguages(work);
}

bool StartLanguages(CareerWork& work, MainStats& traits) {
  // The native languages, up to the first name the languages file lacks.
  String80 natives = traits.natLang;
  for (std::uint8_t i = NextLang(work, natives); i > 0; i = NextLang(work, natives)) {
    work.workLangs[i].level = 0;
  }
  FixKnownLanguages(work);

  traits.career = "Languages";
  const auto points =
      static_cast<std::int16_t>(SkillLevel(work, "Linguistics") + work.langPoints + 1);
  work.careerPoints = points;
  work.freePoints = points;
  // No points to spend, or no language to spend them on.
  if (points <= 0 || work.langCount <= 0) return false;

  for (int i = 1; i <= work.langCount; ++i) work.showList[i] = static_cast<std::uint8_t>(i);
  work.showCount = static_cast<std::uint8_t>(work.langCount);
  return true;
}

}  // namespace vg
