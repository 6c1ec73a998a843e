// Every text the player sees, in UTF-8.
#pragma once

namespace texts {

// Main window.
inline constexpr const char* PointsDesign = "0";  // Label1 and Label3 before the first game changes them
inline constexpr const char* ScorePrefix = "Skóre: ";
inline constexpr const char* PicturesFailed = "Nepodarilo sa nacitat obrazky, hra bude ukoncena.";
inline constexpr const char* YourScore = "Vaše skóre: ";
inline constexpr const char* EndedEarly = "Hru ste ukončili predčasne.";

// Help screen.
inline constexpr const char* HelpPicturesFailed = "Nepodarilo sa nacitat obrazky, navod nebude kompletny.";
inline constexpr const char* GoalHeading = "Cieľ hry";
inline constexpr const char* ControlsHeading = "Ovládanie";
inline constexpr const char* Goal1 = "Vašou úlohou je za 120 sekúnd nahrať čo najviac bodov.";
inline constexpr const char* Goal2 = "Za zostrelenie drevovej voši body získavate,";
inline constexpr const char* Goal3 = "za zostrelenie arktickej voši body strácate. Body sú odstupňované";
inline constexpr const char* Goal4 = "podľa veľkosti, za menšiu voš je viac bodov.";
inline constexpr const char* Shooting = "Ľavým tlačítkom myši strieľate.";
inline constexpr const char* Reload1 = "Pravým tlačitkom myši nabíjate,";
inline constexpr const char* Reload2 = "ale môžete nabíjať, až keď sa vám minú náboje.";
inline constexpr const char* Reload3 = "Za každé dobitie sa vám odráta 60 bodov.";

// Credit lines of the help screen.
// Changed on purpose: the original's named a person, a school year and an e-mail address; these name nobody,
// and say only what holds on every platform the game runs on.
inline constexpr const char* Credit1 = "Autori: vývojári projektu";
inline constexpr const char* Credit2 = "Vznikla ako voľný prepis starej školskej hry.";
inline constexpr const char* Credit3 = "Chyby hláste na stránke projektu.";

}  // namespace texts
