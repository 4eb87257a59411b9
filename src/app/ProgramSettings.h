#pragma once
// The rooms' settings this program keeps in memory, in the order the
// loaders read them (settings/LocalSettings.h, UserSettings.h, Login.h).
#include "bbs/BbsSettings.h"
#include "board/BoardSettings.h"
#include "calendar/ReminderSettings.h"
#include "chat/ChatSettings.h"
#include "mail/MailSettings.h"
#include "message/MessageSettings.h"

namespace yoriai {

inline constexpr SettingsTable kRoomSettings[] = {kMailSettings, kMessageSettings, kChatSettings,
                                                  kBbsSettings,  kBoardSettings,   kReminderSettings};

}  // namespace yoriai
