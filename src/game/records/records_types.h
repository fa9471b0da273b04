/*
 * Declares the call that registers the component types for records.
 */
#pragma once

namespace game {
void RegisterRecordsTypes();
}
