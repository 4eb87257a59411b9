/*
 * Fills app with what belongs to the current user: settings, display name and password check
 * value, and shows a fortune at most once per local day when the user has Fortune on. The settings
 * file is read once into a text, all keys are taken from that text, and whatever the login has to
 * leave behind goes back in a single update. The user's number must be in app, as number and as
 * text, before loading starts. Sound lookups are separate: they read the settings file anew
 * instead of using the values in memory.
 */
#include "settings/UserSettings.h"

#include <array>
#include <cstdio>
#include <random>
#include <vector>

#include "settings/LocalSettings.h"
#include "settings/SettingsKeys.h"
#include "users/Password.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

// Fortune n stands at index n - 1. The array's size is kFortuneCount, so a text added without
// raising the count does not compile, while a count raised without a text leaves an empty entry
// that could be picked.
constexpr std::array<std::string_view, kFortuneCount> kFortunes = {
    "今日のラッキーカラーは黄色",                                // 1
    "口は災いの元。気を付けてね",                                // 2
    "今日はモテモテの一日，笑顔を大切に！",                      // 3
    "ライバル出現，気をぬかないで！",                            // 4
    "初心にかえって頑張ろう",                                    // 5
    "良い本に出会いそう本屋さんに行こう！",                      // 6
    "カメラを持って散歩に行こう",                                // 7
    "今日から貯金を始めよう",                                    // 8
    "金運絶好調！パチンコに行こう！",                            // 9
    "ラッキーナンバーは３",                                      // 10
    "赤い色に気をつけよう",                                      // 11
    "ラッキーアイテムはえんぴつ，今日はエンピツを使ってみよう",  // 12
    "忘れ物には気をつけよう",                                    // 13
    "今日は青い色の小物を身に付けよう",                          // 14
    "東の方から幸運が舞い込みそう",                              // 15
    "北の方角には注意",                                          // 16
    "ラッキーアイテムは花。花を買って帰ろう",                    // 17
    "パソコン通信に思わぬ情報があるかも",                        // 18
    "甘いものの食べ過ぎに注意",                                  // 19
    "ストレスに要注意。ビタミン補給を忘れずに！",                // 20
    "海外旅行の計画を立てるなら今！！",                          // 21
    "週刊誌をチェック。おもしろい事が載ってるかも",              // 22
    "今日は麺類が幸運を呼んで来るかも",                          // 23
    "懸賞に応募すると当たるかも",                                // 24
    "買い物に行くと掘り出し物が見つかるかも",                    // 25
    "ラッキーアイテムはフロッピー。思わぬデータが見つかるかも",  // 26
    "車に気をつけて。ボンヤリしちゃだめだよ",                    // 27
    "よろずバットデー。静かにしていましょう",                    // 28
    "絶好調！！ガンガンいきましょう",                            // 29
    "午後にいい事があるかも",                                    // 30
    "チョット疲れぎみ？？今日は早めに帰ろうね",                  // 31
    "西の方角に注意！",                                          // 32
    "思わぬ人から電話があるかも",                                // 33
    "間違って必要なファイルを削除しないように注意してね",        // 34
    "お腹の調子に気をつけてね。",                                // 35
    "いい夢を見るかも。今日は早めに寝よう！！",                  // 36
    "何かいいアイディアが浮かぶかも",                            // 37
    "パソコンをやめて街にくりだそう",                            // 38
    "南の方向に幸運の予感",                                      // 39
    "たまには掃除をしよう",                                      // 40
    "パソコンばかりしないで映画でも観よう",                      // 41
};

// A sound switch still unset takes the old Wave switch.
int WaveSwitch(const ProfileText& text, const IntSetting& key, int wave) {
  const int value = ReadSetting(text, key);
  // With Wave 1, a stored 0 stays 0 and a stored 2 gives 1.
  return value == setting::kWaveUnset ? wave : value;
}

// What a login leaves for the next one, in one locked rewrite of the
// user's file: the sound switches still unset (so later reads find them),
// only where the locked file still has them unset, so a read that failed
// never overwrites a stored choice; and the day the fortune was shown. A
// write that fails leaves the file as it was and is made again at the next
// login, so it is not told.
void RememberLogin(const Profile& user, const std::vector<const IntSetting*>& unsetSwitches, int wave,
                   const std::string& fortuneDay) {
  (void)user.Update([&](ProfileText& current) {
    bool changed = false;
    for (const IntSetting* key : unsetSwitches) {
      if (ReadSetting(current, *key) == setting::kWaveUnset) {
        // Set stands left of the || so that it runs for each unset switch; the other way round,
        // the first change would skip the remaining ones.
        changed = current.Set(key->section, key->key, std::to_string(wave)) || changed;
      }
    }
    // An empty day means that no fortune is shown at this login, and AccessDate then keeps its
    // value.
    if (!fortuneDay.empty() && ReadSetting(current, setting::kAccessDate) != fortuneDay) {
      changed = current.Set(setting::kAccessDate.section, setting::kAccessDate.key, fortuneDay) || changed;
    }
    return changed;
  });
}

}  // namespace

std::string_view FortuneText(int n) {
  // Numbers outside the range, such as 0 or 42, give an empty text instead of reading past the
  // table.
  return n >= 1 && n <= kFortuneCount ? kFortunes[size_t(n - 1)] : std::string_view{};
}

int PickFortune(uint32_t seed) {
  std::minstd_rand generator(seed);
  // The remainder is 0 to 40, so adding 1 gives 1 to 41. The same seed picks the same fortune:
  // seed 1 draws 48271, whose remainder by 41 is 14, so fortune 15.
  return int(generator() % kFortuneCount) + 1;
}

std::string AccessDateText(time_t when) {
  tm local{};
  localtime_r(&when, &local);
  char buf[32];
  // tm_mon counts from 0, hence the + 1. %02d sets only a minimum width, so the year 2026 is
  // written as 126 in full.
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", local.tm_year, local.tm_mon + 1, local.tm_mday);
  return buf;
}

void LoadUserSettings(AppState& app, std::span<const SettingsTable> rooms, const SharedDir& net,
                      Prompt& owner, time_t startTime, uint32_t seed) {
  const Profile user = UserProfile(net, app);
  const ProfileText text = user.Read();
  Settings& s = app.settings;
  const std::vector<SettingsTable> tables = WithOwnTable(rooms);
  for (const SettingsTable& table : tables) {
    for (const IntSetting* key : table.ints) s.Set(*key, ReadSetting(text, *key));
    for (const StringSetting* key : table.strings) s.Set(*key, ReadSetting(text, *key));
  }
  // Must follow the loop above, which loads Wave along with the foundation's own keys; before it,
  // this would give an old value or the default.
  const int wave = s.Int(setting::kWave);
  std::vector<const IntSetting*> unsetSwitches;
  for (const SettingsTable& table : tables) {
    for (const IntSetting* key : table.waveSwitches) {
      s.Set(*key, WaveSwitch(text, *key, wave));
      // Asks the text, not app.settings, because the line above has already replaced the unset
      // mark there with Wave's value.
      if (ReadSetting(text, *key) == setting::kWaveUnset) unsetSwitches.push_back(key);
    }
  }
  // The fortune is shown once a day.
  const std::string today = AccessDateText(startTime);
  const bool fortune = s.Int(setting::kFortune) != 0 && ReadSetting(text, setting::kAccessDate) != today;
  // Both reasons to write share one update, and the file is left alone when neither applies. The
  // day is recorded before the message is shown.
  if (fortune || !unsetSwitches.empty()) RememberLogin(user, unsetSwitches, wave, fortune ? today : "");

  // The name is found by the number and the password check value by the number's text, so both
  // fields must stand for the same user.
  app.userName = FindUserByNumber(net, app.userNumber);
  app.password = LoadPassword(net, app.userNumberText);

  // Comes last, so app already holds this user's values while the message is up.
  if (fortune) owner.ShowMessage(std::string(FortuneText(PickFortune(seed))));
}

// The sound file name is read into a buffer of this size.
constexpr size_t kSoundFileBuffer = 128;

std::optional<std::string> SettingSound(const Profile& userSettings, std::string_view enablingKey,
                                        std::string_view fileKey) {
  const ProfileText text = userSettings.Read();
  // A missing switch counts as 0 here, not as unset, so with Wave 1 a switch that RememberLogin
  // has not written yet stays silent. Any other value than 0 lets the sound through.
  if (!enablingKey.empty() && text.GetInt(kSectionWave, enablingKey, 0) == 0) return std::nullopt;
  return text.GetString(kSectionWave, fileKey, "", kSoundFileBuffer);
}

}  // namespace yoriai
