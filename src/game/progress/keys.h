// Every entry the game keeps in the persistent store, with the defaults its
// readers pass. Components read and write the store directly with these names;
// the names are stored data and keep their spelling ("TotoalWatchedVideos" is
// a different entry from "TotalWatchedVideos").
#pragma once

namespace game::Keys {

// --- coins and bikes ---------------------------------------------------------------
inline constexpr const char* GameScore = "GameScore";  // coin balance (coins.h); never decreases
inline constexpr int GameScoreShownDefault = 100;      // the opening balance
inline constexpr const char* PlayerNo = "PlayerNo";    // selected bike, index into the ride's bike list
inline constexpr int PlayerNoDefault = 0;
inline constexpr const char* CurrentSelectedCar = "CurrentSelectedCar";  // garage's first bike; never written
inline constexpr int CurrentSelectedCarDefault = 0;
inline constexpr const char* TotalWatchedVideos = "TotalWatchedVideos";  // videos counted in the ride
inline constexpr int TotalWatchedVideosDefault = 0;
inline constexpr const char* TotoalWatchedVideos = "TotoalWatchedVideos";  // videos counted in the menu
inline constexpr int TotoalWatchedVideosDefault = 0;

// --- selections and scene hand-over ---------------------------------------------------
inline constexpr const char* CityNo = "CityNo";  // 0 template city, 1 mega city, 2 and 3 further cities
inline constexpr int CityNoDefault = 0;
inline constexpr const char* LevelMode = "LevelMode";  // 0 free ride, 1 missions
inline constexpr int LevelModeDefault = 0;
inline constexpr const char* MainMenu = "MainMenu";  // 1 while the menu runs, 0 while riding
inline constexpr int MainMenuDefault = 0;
inline constexpr const char* homeS = "homeS";  // 1 = open the garage when the menu starts
inline constexpr int homeSDefault = 0;
inline constexpr const char* gm = "gm";        // set to 0 at menu start; never read
inline constexpr const char* Sound = "Sound";  // 1 sound on, 0 off (the menu's switch)
inline constexpr int SoundDefault = 1;

// --- missions -------------------------------------------------------------------------
inline constexpr const char* mNo = "mNo";  // running mission number + 1; 0 = none
inline constexpr int mNoDefault = 0;
inline constexpr const char* MissionPlayed = "MissionPlayed";  // missions completed so far
inline constexpr int MissionPlayedDefault = 0;
inline constexpr const char* s_hit = "s_hit";  // set to 0 when a mission timer starts; never read

// --- which reward the next finished rewarded video pays (0 or 1; never cleared by paying) ---
inline constexpr const char* AdForCoin = "AdForCoin";
inline constexpr const char* AdForFuel = "AdForFuel";
inline constexpr const char* AdForCar = "AdForCar";
inline constexpr int AdFlagDefault = 0;

// --- rating prompt, consent, device set-up, cross-promotion ----------------------------------
inline constexpr const char* review = "review";  // launches up to 2; 0 ask later; 5 never ask again
inline constexpr int reviewDefault = 0;
inline constexpr const char* PolicyCheck = "PolicyCheck";  // 1 once the consent screen was completed
inline constexpr int PolicyCheckDefault = 0;
inline constexpr const char* npa = "npa";  // 0 personalised ads, 1 non-personalised
inline constexpr int npaDefault = 1;
inline constexpr const char* yesCallpref = "yesCallpref";  // 1 once consent was completed: banners allowed
inline constexpr int yesCallprefDefault = 0;
inline constexpr const char* ad_per = "ad_per";  // set to 1 by the consent screen; never read
inline constexpr const char* Start = "Start";    // 1 once the quality level was chosen (first run)
inline constexpr int StartDefault = 0;
inline constexpr const char* VexilAdSlotPrefix = "Vexil_ADSlot_";  // + (screen number - 1): rotation
inline constexpr int VexilAdSlotDefault = 0;
inline constexpr const char* home = "home";        // set to 0 when the menu pays its coin reward; never read
inline constexpr const char* claimAd = "claimAd";  // likewise

// --- read but never written by any component, so they always read 0 --------------------------
inline constexpr const char* main = "main";  // route-platform triggers
inline constexpr const char* levels = "levels";
inline constexpr const char* wheeltruckPrefix = "wheeltruck";  // "wheeltruck1" .. "wheeltruck5"
inline constexpr int NeverWrittenDefault = 0;

}  // namespace game::Keys
