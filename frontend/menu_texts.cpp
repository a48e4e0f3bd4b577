// The picture menu's texts in six languages, its heroes, and which language
// it speaks: the system's preferred locales, then the language file the menu
// writes when the player picks another one.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/menu_ui.h"
#include "oslayer/whole_file.h"

// Index of the UiStrings row in use. menu_str falls back to row 0 for any value outside the table.
int menu_language = 0;
// Whether the language menu is shown. The pill toggles it, and menu_lang_menu clears it after a
// pick or a press elsewhere.
bool menu_lang_open = false;

// Entries 27 to 73 are read by no screen of the menu; they keep their places
// so that the card texts after them keep their numbers.
#define MENU_UNREAD_TEXTS \
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", \
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", \
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""

// One row per language, in the order of the language codes.
const char* const UiStrings[kMenuLanguages][kUiStringCount] = {
    // 0: Portuguese (Brazil)
    {
        "Português (Brasil)",
        "PT",
        "IDIOMA",
        "HERÓI",
        "FASE",
        "VIDAS",
        "Sprites remasterizados",
        "Ataque",
        "Poder",
        "Normal",
        "Infinitas",
        "Gráficos HD",
        "Remasterizado",
        "Original 16-bit",
        "Tela larga",
        "Visão 16:9",
        "Original 4:3",
        "JOGAR",
        "Sibéria",
        "Espaço",
        // 20-26: the hero blurbs, in the order of the hero choices
        "Lutador equilibrado: socos rápidos e uma rajada carregada que limpa a tela.",
        "Rápido e ágil, corta os inimigos com duas lâminas de energia.",
        "Brigão pesado cujo golpe no chão derruba tudo ao redor.",
        "Chutes velozes e uma investida giratória que atravessa multidões.",
        "Ataca à distância com raios elétricos crepitantes.",
        "Ondas psíquicas que atordoam os inimigos e os arremessam longe.",
        "Fera alada que alça voo e faz chover fogo do alto.",
        MENU_UNREAD_TEXTS,
        "REMASTER HD",
        "Baixar os gráficos HD",
        "Atualização dos gráficos HD",
        "Cenários, heróis, inimigos e efeitos redesenhados. Sem eles, o jogo roda com o visual original de 16 bits.",
        "BAIXAR",
        "Jogar sem HD",
        "Depois",
        "Baixando os gráficos HD",
        "Se a conexão cair, o download continua de onde parou.",
        "O download falhou. Tente de novo mais tarde.",
        "Cancelar",
        "NOVA VERSÃO",
        "Atualização do jogo disponível",
        "Baixe a versão nova na página do jogo. Seus gráficos HD e configurações continuam.",
        "BAIXAR",
    },
    // 1: English
    {
        "English",
        "EN",
        "LANGUAGE",
        "HERO",
        "STAGE",
        "LIVES",
        "Remastered sprites",
        "Attack",
        "Power",
        "Normal",
        "Infinite",
        "HD graphics",
        "Remastered",
        "Original 16-bit",
        "Widescreen",
        "16:9 view",
        "Original 4:3",
        "PLAY",
        "Siberia",
        "Space",
        // 20-26: the hero blurbs, in the order of the hero choices
        "A balanced fighter: quick punches and a charged blast that clears the screen.",
        "Fast and agile, slicing through foes with twin energy blades.",
        "A heavy brawler whose ground slam knocks down everything nearby.",
        "Swift kicks and a spinning dash that cuts through crowds.",
        "Strikes from a distance with crackling bolts of lightning.",
        "Psychic waves that stun enemies and hurl them across the stage.",
        "A winged beast that takes to the air and rains fire from above.",
        MENU_UNREAD_TEXTS,
        "HD REMASTER",
        "Download the HD graphics",
        "HD graphics update",
        "Redrawn stages, heroes, enemies and effects. Without them the game runs with the original 16-bit look.",
        "DOWNLOAD",
        "Play without HD",
        "Later",
        "Downloading the HD graphics",
        "If the connection drops, the download resumes where it stopped.",
        "The download failed. Try again later.",
        "Cancel",
        "NEW VERSION",
        "A game update is available",
        "Download the new version from the game's page. Your HD graphics and settings stay.",
        "DOWNLOAD",
    },
    // 2: Spanish
    {
        "Español",
        "ES",
        "IDIOMA",
        "HÉROE",
        "FASE",
        "VIDAS",
        "Sprites remasterizados",
        "Ataque",
        "Poder",
        "Normal",
        "Infinitas",
        "Gráficos HD",
        "Remasterizado",
        "Original 16 bits",
        "Pantalla ancha",
        "Vista 16:9",
        "Original 4:3",
        "JUGAR",
        "Siberia",
        "Espacio",
        // 20-26: the hero blurbs, in the order of the hero choices
        "Luchador equilibrado: golpes rápidos y una ráfaga cargada que limpia la pantalla.",
        "Rápido y ágil, corta a los enemigos con dos hojas de energía.",
        "Peleador pesado cuyo golpe al suelo derriba todo a su alrededor.",
        "Patadas veloces y una embestida giratoria que atraviesa multitudes.",
        "Ataca a distancia con rayos eléctricos chisporroteantes.",
        "Ondas psíquicas que aturden a los enemigos y los lanzan lejos.",
        "Bestia alada que alza el vuelo y hace llover fuego desde arriba.",
        MENU_UNREAD_TEXTS,
        "REMASTER HD",
        "Descargar los gráficos HD",
        "Actualización de los gráficos HD",
        "Escenarios, héroes, enemigos y efectos redibujados. Sin ellos, el juego usa el aspecto original de 16 bits.",
        "DESCARGAR",
        "Jugar sin HD",
        "Después",
        "Descargando los gráficos HD",
        "Si la conexión se cae, la descarga sigue donde se detuvo.",
        "La descarga falló. Inténtalo más tarde.",
        "Cancelar",
        "NUEVA VERSIÓN",
        "Hay una actualización del juego",
        "Descarga la versión nueva en la página del juego. Tus gráficos HD y ajustes se mantienen.",
        "DESCARGAR",
    },
    // 3: French
    {
        "Français",
        "FR",
        "LANGUE",
        "HÉROS",
        "NIVEAU",
        "VIES",
        "Sprites remasterisés",
        "Attaque",
        "Pouvoir",
        "Normal",
        "Infinies",
        "Graphismes HD",
        "Remasterisé",
        "16 bits d'origine",
        "Écran large",
        "Vue 16:9",
        "4:3 d'origine",
        "JOUER",
        "Sibérie",
        "Espace",
        // 20-26: the hero blurbs, in the order of the hero choices
        "Combattant équilibré : coups rapides et une salve chargée qui nettoie l'écran.",
        "Rapide et agile, tranche les ennemis avec deux lames d'énergie.",
        "Cogneur massif dont la frappe au sol renverse tout alentour.",
        "Coups de pied vifs et une ruée tournoyante qui fend la foule.",
        "Frappe à distance avec des éclairs crépitants.",
        "Des ondes psychiques qui étourdissent les ennemis et les projettent au loin.",
        "Bête ailée qui prend son envol et fait pleuvoir le feu d'en haut.",
        MENU_UNREAD_TEXTS,
        "REMASTER HD",
        "Télécharger les graphismes HD",
        "Mise à jour des graphismes HD",
        "Décors, héros, ennemis et effets redessinés. Sans eux, le jeu garde l'aspect 16 bits d'origine.",
        "TÉLÉCHARGER",
        "Jouer sans HD",
        "Plus tard",
        "Téléchargement des graphismes HD",
        "Si la connexion coupe, le téléchargement reprend là où il s'est arrêté.",
        "Le téléchargement a échoué. Réessayez plus tard.",
        "Annuler",
        "NOUVELLE VERSION",
        "Une mise à jour du jeu est disponible",
        "Téléchargez la nouvelle version sur la page du jeu. Vos graphismes HD et réglages sont conservés.",
        "TÉLÉCHARGER",
    },
    // 4: German
    {
        "Deutsch",
        "DE",
        "SPRACHE",
        "HELD",
        "LEVEL",
        "LEBEN",
        "Remasterte Sprites",
        "Angriff",
        "Kraft",
        "Normal",
        "Unendlich",
        "HD-Grafik",
        "Remastered",
        "Original 16-Bit",
        "Breitbild",
        "16:9-Ansicht",
        "Original 4:3",
        "SPIELEN",
        "Sibirien",
        "Weltraum",
        // 20-26: the hero blurbs, in the order of the hero choices
        "Ausgewogener Kämpfer: schnelle Schläge und ein geladener Stoß, der den Bildschirm räumt.",
        "Schnell und wendig, zerschneidet Gegner mit zwei Energieklingen.",
        "Schwerer Raufbold, dessen Bodenschlag alles ringsum umwirft.",
        "Flinke Tritte und ein wirbelnder Sturmangriff mitten durch die Menge.",
        "Greift aus der Ferne mit knisternden Blitzen an.",
        "Psychische Wellen, die Gegner betäuben und quer über die Bühne schleudern.",
        "Geflügelte Bestie, die sich in die Lüfte erhebt und Feuer regnen lässt.",
        MENU_UNREAD_TEXTS,
        "HD-REMASTER",
        "HD-Grafik herunterladen",
        "Update der HD-Grafik",
        "Neu gezeichnete Level, Helden, Gegner und Effekte. Ohne sie läuft das Spiel im originalen 16-Bit-Look.",
        "HERUNTERLADEN",
        "Ohne HD spielen",
        "Später",
        "HD-Grafik wird geladen",
        "Bricht die Verbindung ab, geht der Download dort weiter.",
        "Der Download ist fehlgeschlagen. Später erneut versuchen.",
        "Abbrechen",
        "NEUE VERSION",
        "Ein Spiel-Update ist verfügbar",
        "Lade die neue Version von der Spielseite. HD-Grafik und Einstellungen bleiben.",
        "HERUNTERLADEN",
    },
    // 5: Italian
    {
        "Italiano",
        "IT",
        "LINGUA",
        "EROE",
        "LIVELLO",
        "VITE",
        "Sprite rimasterizzati",
        "Attacco",
        "Potere",
        "Normale",
        "Infinite",
        "Grafica HD",
        "Rimasterizzata",
        "Originale 16-bit",
        "Schermo largo",
        "Vista 16:9",
        "Originale 4:3",
        "GIOCA",
        "Siberia",
        "Spazio",
        // 20-26: the hero blurbs, in the order of the hero choices
        "Combattente equilibrato: pugni rapidi e una raffica caricata che ripulisce lo schermo.",
        "Rapido e agile, taglia i nemici con due lame di energia.",
        "Picchiatore pesante il cui colpo a terra abbatte tutto intorno.",
        "Calci fulminei e uno scatto rotante che attraversa la folla.",
        "Colpisce a distanza con fulmini crepitanti.",
        "Onde psichiche che stordiscono i nemici e li scagliano lontano.",
        "Bestia alata che prende il volo e fa piovere fuoco dall'alto.",
        MENU_UNREAD_TEXTS,
        "REMASTER HD",
        "Scarica la grafica HD",
        "Aggiornamento della grafica HD",
        "Livelli, eroi, nemici ed effetti ridisegnati. Senza, il gioco usa l'aspetto originale a 16 bit.",
        "SCARICA",
        "Gioca senza HD",
        "Più tardi",
        "Download della grafica HD",
        "Se la connessione cade, il download riprende da dove si era fermato.",
        "Il download non è riuscito. Riprova più tardi.",
        "Annulla",
        "NUOVA VERSIONE",
        "È disponibile un aggiornamento del gioco",
        "Scarica la nuova versione dalla pagina del gioco. Grafica HD e impostazioni restano.",
        "SCARICA",
    },
};

#undef MENU_UNREAD_TEXTS

namespace {
// Two-letter codes in the same order as the rows of UiStrings and the cases of menu_flag.
// menu_lang_index compares only two characters against lower-cased input, so each code must be
// exactly two lowercase letters.
const char* const kLanguageCodes[kMenuLanguages] = {"pt", "en", "es", "fr", "de", "it"};

// Lower-cases ASCII only; other bytes pass through unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
}  // namespace

// Each hero's name is matched against a choice's value. Its second field is the UiStrings entry of
// its blurb (20 to 26, in the same order), and its colour becomes the screen's accent while that
// hero is chosen. The first entry is what menu_hero_entry returns for an unknown value.
const MenuHero menu_heroes[7] = {
    {"varko", 20, IM_COL32(255, 196, 40, 255)},  {"optrel", 21, IM_COL32(255, 86, 86, 255)},
    {"brunok", 22, IM_COL32(90, 150, 255, 255)}, {"tessan", 23, IM_COL32(255, 84, 190, 255)},
    {"porvine", 24, IM_COL32(70, 140, 255, 255)}, {"mindra", 25, IM_COL32(186, 96, 255, 255)},
    {"ferrox", 26, IM_COL32(230, 60, 80, 255)},
};

// Looks a text up in the current language. An invalid menu_language reads row 0, and an entry
// outside 0..kUiStringCount-1 gives an empty string, so callers never receive null.
const char* menu_str(int entry) {
    const int language = (menu_language >= 0 && menu_language < kMenuLanguages) ? menu_language : 0;
    if (entry < 0 || entry >= kUiStringCount) return "";
    return UiStrings[language][entry];
}

// The inverse of menu_lang_index, used when writing the language file. An invalid index gives
// "pt", the code of row 0.
const char* menu_lang_code(int index) {
    return (index >= 0 && index < kMenuLanguages) ? kLanguageCodes[index] : "pt";
}

// Matches the first two characters case-insensitively and requires the third to end the tag or be
// '-' or '_'. So "pt_BR" gives 0 and "EN-us" gives 1, while "eng" gives -1. Null, or a tag shorter
// than two characters, also gives -1.
int menu_lang_index(const char* t) {
    if (!t || std::strlen(t) < 2) return -1;
    for (int i = 0; i < kMenuLanguages; ++i) {
        const char* code = kLanguageCodes[i];
        if (lower(t[0]) == code[0] && lower(t[1]) == code[1] && (t[2] == '\0' || t[2] == '-' || t[2] == '_'))
            return i;
    }
    return -1;
}

int menu_system_lang() {
    // SDL returns the locales in order of preference, ending at an entry whose language is null. A
    // null result means none are known, and row 0 is used.
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return 0;
    int found = 0;
    for (const SDL_Locale* l = locales; l->language; ++l) {
        // Only the language counts: its country (pt_PT as well as pt_BR) does not.
        const int index = menu_lang_index(l->language);
        // The first recognised locale wins even if a later one is also recognised; with none
        // recognised, row 0 stays.
        if (index >= 0) {
            found = index;
            break;
        }
    }
    // The array belongs to the caller and is freed with SDL_free.
    SDL_free(locales);
    return found;
}

// Returns the language index stored in the file. It gives -1 when the file cannot be opened, is
// empty or holds no known code, so the caller can fall back to the system language.
int menu_read_lang_file(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    // Only the first line is read, up to 15 characters; a longer line is cut there.
    char line[16] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!read) return -1;
    // Strips a trailing CR or LF so that "en\r\n" still matches. menu_lang_index also accepts a
    // code followed by '-' or '_'.
    line[std::strcspn(line, "\r\n")] = '\0';
    return menu_lang_index(line);
}

// Writes just the two-letter code, with no newline, in the form menu_read_lang_file reads back.
// The write's result is not checked.
void menu_write_lang_file(const std::string& path, int language) {
    const char* code = menu_lang_code(language);
    (void)os_replace_file(path, code, std::strlen(code));
}

// SDL_GetPrefPath gives a per-user writable folder that ends in a path separator, so the file name
// is simply appended. If it fails, a path relative to the working directory is used instead.
std::string menu_lang_file() {
    char* folder = SDL_GetPrefPath("zarn2", "Zarn2HD");
    if (!folder) return "lang.txt";
    std::string path = std::string(folder) + "lang.txt";
    // The folder string is owned by the caller and freed with SDL_free.
    SDL_free(folder);
    return path;
}
