#pragma once
// The interface texts in six language columns, the per-language scales of three score-screen
// labels and the rich-text tags that colour part of a label. A text is the entry of its table
// at clGameData::pLocalization.pLanguageIdx.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/math/vec.h"

class clLocStrings {
 public:
  static constexpr int32_t cLANGUAGE_COUNT = 6;
  using tTextTable = std::array<std::string_view, cLANGUAGE_COUNT>;
  using tScaleTable = std::array<vr::Vec2, cLANGUAGE_COUNT>;

  // The column codes, in column order (shown by the debug popup).
  static constexpr tTextTable cLST_COUNTRY = {"en", "pt", "br", "es", "fr", "cn"};

  // Colours the text between them purple on a label.
  static constexpr std::string_view HEX_COLOR_PURPLE = "<color=#993366>";
  static constexpr std::string_view HEX_COLOR_END = "</color>";

  // ---- texts ----
  static constexpr tTextTable cLST_TUTORIAL_TAP_TO_PLAY = {
      "TAP TO PLAY", "TOCA PARA JOGAR", "TOQUE PARA JOGAR", "TOQUE PARA JUGAR", "TOUCHER POUR JOUER", "点击开始"};
  static constexpr tTextTable cLST_TUTORIAL_GOT_IT = {"Got it!", "OK!", "OK!", "OK!", "OK !", "噢了！"};
  static constexpr tTextTable cLST_TUTORIAL_TOUCH_AND = {"Touch and", "Toca e",     "Toque e",
                                                         "Toque y",   "Toucher et", "触摸并"};
  static constexpr tTextTable cLST_TUTORIAL_HOLD = {
      "HOLD", "DEIXA FICAR O DEDO", "DEIXE FICAR O DEDO", "MANTENGA PRESIONADO", "MAINTENIR", "保持"};
  static constexpr tTextTable cLST_TUTORIAL_TO = {"to", "para", "pa", "para", "pour", ""};
  static constexpr tTextTable cLST_TUTORIAL_STOP = {"STOP", "PARAR", "PARAR", "", "S'ARRÊTER", "以停止"};
  static constexpr tTextTable cLST_TUTORIAL_TOUCH_STEER_LEFT = {
      "TOUCH TO\nSTEER LEFT", "TOCA PARA\nVIRAR", "TOQUE PARA\nVIRAR", "TOCAR PARA\nVOLVER",
      "TOUCHER POUR\nTOURNER\nÀ GAUCHE", "触摸左转"};
  static constexpr tTextTable cLST_SUB_GAME_OVER_TITLE = {"GAME OVER", "GAME OVER", "GAME OVER",
                                                          "GAME OVER", "GAME OVER", "游戏结束"};
  static constexpr tTextTable cLST_SUB_GAME_OVER_FREE = {"free", "grátis", "grátis", "gratis", "gratuit", "免费"};
  static constexpr tTextTable cLST_SUB_GAME_OVER_DESC_SCORE = {"SCORE",  "pontuação", "pontuação",
                                                               "puntos", "score",     "分数"};
  static constexpr tTextTable cLST_SUB_GAME_OVER_DESC_BEST = {"BEST",  "o teu melhor", "o seu melhor",
                                                              "mejor", "meilleur",     "最佳战绩"};
  static constexpr tTextTable cLST_SUB_GAME_OVER_DESC_SHARE = {"SHARE",     "PARTILHAR", "PARTILHAR",
                                                               "COMPARTIR", "PARTAGER",  "分享"};
  static constexpr tTextTable cLST_SUB_GAME_OVER_DESC_NEW_BEST = {
      "NEW BEST", "NOVO RECORDE", "NOVO MELHOR", "NUEVO RECORDE", "NOUVEAU\nMEILLEUR", "新的纪录"};
  static constexpr tTextTable cLST_SUB_GAME_OVER_TAP_TO_RESTART = {
      "TAP TO RESTART",     "TOCA PARA RECOMEÇAR",        "TOQUE PARA RECOMEÇAR",
      "TOCAR PARA INICIAR", "TOUCHER POUR\nRECOMMENCER", "点击重玩"};
  static constexpr tTextTable cLST_SUB_MAIN_TAP_TO_PLAY = {
      "TAP TO PLAY", "TOCA PARA JOGAR", "TOQUE PARA JOGAR", "TOQUE PARA JUGAR", "TOUCHER POUR JOUER", "点击重玩"};
  static constexpr tTextTable cLST_SHARE_OMG_I_JUST_SCORED = {
      "OMG! I scored", "OMG! Consegui",   "OMG! Consegui",
      "OMG! Yo solo",  "OMG ! J'ai fait", "棒呆了！我刚在#Brassmoor上得了"};
  static constexpr tTextTable cLST_SHARE_GAME = {"in #Brassmoor !",        "pontos no #Brassmoor !",
                                                 "pontos no #Brassmoor !", "puntos no #Brassmoor !",
                                                 "points à #Brassmoor !",  "分！"};
  static constexpr tTextTable cLST_SHARE_CAN_YOU_BEAT_MY_SCORE = {
      "Can you beat my score?",        "Consegues bater o meu recorde?", "Você consegue fazer mais pontos?",
      "Puede vencer a mi puntuación?", "Peux-tu me battre ?",            "你能打破我的纪录吗？"};
  static constexpr tTextTable cLST_POPUP_BTN_OK = {"OK", "OK", "OK", "OK", "OK", "OK"};
  static constexpr tTextTable cLST_POPUP_TITLE_PLEASE_WAIT = {"Please wait",       "Espera, por favor",
                                                              "Espere, por favor", "Espera, por favor",
                                                              "Patientez",         "请稍候"};
  static constexpr tTextTable cLST_POPUP_MSG_PLEASE_WAIT = {"Please wait...",       "Espera, por favor...",
                                                            "Espere, por favor...", "Espera, por favor...",
                                                            "Patientez...",         "请稍候……"};
  static constexpr tTextTable cLST_POPUP_TITLE_CONGRATULATIONS = {
      "Congratulations!", "Parabéns", "Parabéns", "¡Bravo!", "Félicitation !", "祝贺！"};
  static constexpr tTextTable cLST_POPUP_MSG_YOU_EARNED = {"you got",   "recebeste",       "recebeu",
                                                           "tu tienes", "vous avez gagné", "你得到"};
  static constexpr tTextTable cLST_POPUP_MSG_NEW_CUBE_UNLOCKED = {
      "New Cube Unlocked!",         "Novo Cubo\nDesbloqueado!",  "Novo Cubo\nDesbloqueado!",
      "Nuevo Cubo\nDesbloqueado!", "Nouveau Cube\nDébloqué !", "新的方块已解锁！"};
  static constexpr tTextTable cLST_POPUP_MSG_FAILED_TO_SHARE = {
      "Failed to Share!", "Partilha falhada!", "Partilha falhada!", "Compartir falló", "Echec du partage !",
      "分享失败！"};
  static constexpr tTextTable cLST_POPUP_MSG_SCORE_SHARED = {
      "Score shared!",          "Pontuação partilhada!", "Pontuação partilhada!",
      "Resultados compartidos", "Score partagé !",       "分数已分享！"};
  static constexpr tTextTable cLST_POPUP_MSG_FREE_ORBS = {"Free orbs",   "Esferas grátis", "Esferas grátis",
                                                          "Orbes gratis", "Orbes gratuits", "免费球球"};
  static constexpr tTextTable cLST_POPUP_TITLE_OOPS = {"Oops!", "Ups!", "Ops!", "¡Ups!", "Oups !", "哎呀！"};
  static constexpr tTextTable cLST_POPUP_MSG_PLEASE_TRY_AGAIN_LATER = {
      "Please try\nagain later.",           "Por favor,\ntenta mais\ntarde.",
      "Por favor,\ntente mais\ntarde.",      "Por favor,\ninténtalo más tarde.",
      "Merci de\nréessayer\nplus tard.",     "一会儿再\n试试吧。"};
  static constexpr tTextTable cLST_POPUP_TITLE_ERROR = {"Error", "Erro", "Erro", "Error", "Erreur", "错误"};
  static constexpr tTextTable cLST_POPUP_MSG_NO_INTERNET = {
      "No internet connection.",   "Sem ligação à internet.",    "Sem conexão com a internet.",
      "Sin conexión a internet.", "Pas de connexion internet.", "没有网络连接。"};
  static constexpr tTextTable cLST_POPUP_TITLE_ALERT = {"Alert", "Alerta", "Alerta", "Alerta", "Alerte", "警告"};
  static constexpr tTextTable cLST_TXT_GO = {"GO!", "COMEÇA!", "VAI!", "VA!", "PARTEZ !", "冲吧！"};
  // The race's interface and track.
  static constexpr tTextTable cLST_RACE_LEVEL = {"LEVEL", "NÍVEL", "NÍVEL", "NIVEL", "NIVEAU", "关卡"};
  static constexpr tTextTable cLST_RACE_BOSS = {"BOSS", "CHEFE", "CHEFÃO", "JEFE", "BOSS", "首领"};
  static constexpr tTextTable cLST_RACE_FINISH = {"FINISH", "META", "CHEGADA", "META", "ARRIVÉE", "终点"};

  // Places by language: 1st, 2nd, 3rd and every other; '#' stands for the place's number.
  using tPlaceForms = std::array<std::string_view, 4>;
  static constexpr std::array<tPlaceForms, cLANGUAGE_COUNT> cPLACE_FORMS = {{
      {"#st", "#nd", "#rd", "#th"},
      {"#º", "#º", "#º", "#º"},
      {"#º", "#º", "#º", "#º"},
      {"#º", "#º", "#º", "#º"},
      {"#er", "#e", "#e", "#e"},
      {"第#名", "第#名", "第#名", "第#名"},
  }};
  // The place text of a 0-based race position in language column `aLanguageIdx` (English:
  // 0 -> "1st", 1 -> "2nd", 2 -> "3rd", n -> n + 1 and "th"). A negative position reads as 0,
  // a column outside the table as English.
  static std::string mPlaceText(int32_t aRacePosition, int32_t aLanguageIdx);
  // The same in the chosen language.
  static std::string mPlaceText(int32_t aRacePosition) { return mPlaceText(aRacePosition, mLanguageIdx()); }

  // ---- label scales (x, y) per language; 0.06666666f is a fifteenth as the tables store it ----
  static constexpr tScaleTable cLST_SUB_GAME_OVER_DESC_SHARE_SCALE = {
      vr::Vec2{0.1f, 0.1f},     vr::Vec2{0.075f, 0.075f}, vr::Vec2{0.075f, 0.075f},
      vr::Vec2{0.075f, 0.075f}, vr::Vec2{0.075f, 0.075f}, vr::Vec2{0.1f, 0.1f}};
  static constexpr tScaleTable cLST_SUB_GAME_OVER_DESC_NEW_BEST_SCALE = {
      vr::Vec2{0.06666666f, 0.06666666f}, vr::Vec2{0.043f, 0.06f},  vr::Vec2{0.043f, 0.06f},
      vr::Vec2{0.043f, 0.06f},          vr::Vec2{0.043f, 0.043f}, vr::Vec2{0.06666666f, 0.06666666f}};
  static constexpr tScaleTable cLST_SUB_GAME_OVER_DESC_BEST_SCALE = {
      vr::Vec2{0.06f, 0.06f}, vr::Vec2{0.05f, 0.05f}, vr::Vec2{0.05f, 0.05f},
      vr::Vec2{0.05f, 0.05f}, vr::Vec2{0.06f, 0.06f}, vr::Vec2{0.06f, 0.06f}};

  // Every text table with its name, in the order above (for checks over all of them).
  struct stNamedTable {
    std::string_view name;
    const tTextTable* table;
  };
  static std::span<const stNamedTable> mAllTexts();

  // The column the texts are read from: pLanguageIdx when it names a column, else English
  // (with a warning line when a bad value appears), so a bad saved index never crashes a label.
  static int32_t mLanguageIdx();
  // The table's entry in the current column, unchanged (also when it is empty).
  static std::string_view mGet(const tTextTable& aTable) { return aTable[size_t(mLanguageIdx())]; }
  static vr::Vec2 mGet(const tScaleTable& aTable) { return aTable[size_t(mLanguageIdx())]; }
};
