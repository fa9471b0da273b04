// What reaches a ride from outside its input, kept in the recording so that a replay meets it
// at the same moment: one line of text each, in the frame it came before.
//
//   "console LINE"                   a console command that changes the game
//   "ad KIND SLOT ok|fail MESSAGE"   an ad load ended by a call from outside (the console)
//   "shown reward|close"             the ad on screen ended by a call from outside
//   "tick ad ...", "tick shown ..."  the same, decided by the ad network itself in the frame's tick
//   "start ad KIND SLOT"             the ad manager held a loaded ad there when the ride began
//   "start slots I B R RI"           the ad manager's slot numbers when the ride began
//   "start network NAME"             the ad network the ride ran on ("desktop" or "scripted")
//   "start memory MB"                the device memory the ride saw (a first ride picks its
//                                    quality level, and so the city's detail, from it)
//
// Outcomes of calls made inside a frame (a click on an ad's close button) follow from the
// recorded input and are not kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "sdk/ads/ad_network.h"

namespace game::desktop {

using CommandRunner = std::function<void(const std::string& line)>;

std::string OutcomeEvent(const sdk::ads::AdNetwork::Outcome& outcome);
// "start" events: the device memory, the ad network in use, the live ad manager's loaded slots
// and slot numbers.
std::vector<std::string> StartEvents();
// Takes the device memory of `firstFrameEvents` as this run's.
void RestoreDeviceMemory(const std::vector<std::string>& firstFrameEvents);
// The ad network a ride ran on, from its first frame's events (empty when not recorded).
std::string RecordedAdNetwork(const std::vector<std::string>& firstFrameEvents);
// Makes the ad manager as a ride found it from `events` (a frame's events; only "start" ones
// count): made and started now, with the same slots loaded and the same slot numbers. Runs one
// empty frame of `engine`. False when the ride began without a manager.
bool RestoreAdStart(engine::Engine& engine, const std::vector<std::string>& events);
bool IsTickEvent(const std::string& event);
bool IsStartEvent(const std::string& event);
// Applies one event that is neither "start" nor (for the caller to hold back) "tick".
void ApplyEvent(const std::string& event, const CommandRunner& console);

}  // namespace game::desktop
