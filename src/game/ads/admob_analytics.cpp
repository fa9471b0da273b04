// The analytics wrappers: each sends one event with exactly its parameters,
// in argument order, to the analytics SDK, unchecked.
#include "game/ads/admob_manager.h"
#include "sdk/analytics/analytics.h"

namespace game {

namespace {
// Common exit of the wrappers below. The current analytics instance is looked up on each call and
// not stored, so an event goes to whichever instance is current at that moment.
void Send(const std::string& name, sdk::analytics::Parameters params) {
  sdk::analytics::Analytics::Current().LogEvent(name, params);
}
}  // namespace

// The inner braces hold one parameter as name and value, the outer ones the list. An empty name or
// value is passed on as it stands.
void AdmobManager::OneParamAnalyticsFunc(S EventName, S param1, S param1Value) {
  Send(EventName, {{param1, param1Value}});
}
// All arguments share the type S, so the compiler cannot notice a name and a value given in the
// wrong order; callers must keep to name, value, name, value.
void AdmobManager::TwoParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value) {
  Send(EventName, {{param1, param1Value}, {param2, param2Value}});
}
// The parameter count is part of the method's name rather than an overload, so an event that gains
// a parameter must move to the next wrapper.
void AdmobManager::ThreeParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value,
                                           S param3, S param3Value) {
  Send(EventName, {{param1, param1Value}, {param2, param2Value}, {param3, param3Value}});
}
// Names are not compared with one another: a name given twice goes into the list twice.
void AdmobManager::FourParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value,
                                          S param3, S param3Value, S param4, S param4Value) {
  Send(EventName,
       {{param1, param1Value}, {param2, param2Value}, {param3, param3Value}, {param4, param4Value}});
}
// The list keeps the argument order, so param1 comes first and param5 last.
void AdmobManager::FiveParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value,
                                          S param3, S param3Value, S param4, S param4Value, S param5,
                                          S param5Value) {
  Send(EventName, {{param1, param1Value},
                   {param2, param2Value},
                   {param3, param3Value},
                   {param4, param4Value},
                   {param5, param5Value}});
}
// Every pair is sent, even one with an empty value; an event with fewer parameters should use the
// smaller wrapper.
void AdmobManager::SixParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value,
                                         S param3, S param3Value, S param4, S param4Value, S param5,
                                         S param5Value, S param6, S param6Value) {
  Send(EventName, {{param1, param1Value},
                   {param2, param2Value},
                   {param3, param3Value},
                   {param4, param4Value},
                   {param5, param5Value},
                   {param6, param6Value}});
}
// Returns nothing, so a caller learns nothing here about whether the event was accepted.
void AdmobManager::SevenParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value,
                                           S param3, S param3Value, S param4, S param4Value, S param5,
                                           S param5Value, S param6, S param6Value, S param7, S param7Value) {
  Send(EventName, {{param1, param1Value},
                   {param2, param2Value},
                   {param3, param3Value},
                   {param4, param4Value},
                   {param5, param5Value},
                   {param6, param6Value},
                   {param7, param7Value}});
}
// The largest wrapper: an event with nine parameters needs a new method, declared in the class and
// written in the same pattern.
void AdmobManager::EightParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value,
                                           S param3, S param3Value, S param4, S param4Value, S param5,
                                           S param5Value, S param6, S param6Value, S param7, S param7Value,
                                           S param8, S param8Value) {
  Send(EventName, {{param1, param1Value},
                   {param2, param2Value},
                   {param3, param3Value},
                   {param4, param4Value},
                   {param5, param5Value},
                   {param6, param6Value},
                   {param7, param7Value},
                   {param8, param8Value}});
}

}  // namespace game
