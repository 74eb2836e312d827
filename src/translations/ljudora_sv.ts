<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv" sourcelanguage="en">
<context>
    <name>ljudora</name>
    <message>
        <source>Usage: ljudora [--help | --version]

Sounds out words letter by letter. Type a word in the box and press Enter or Prata:
each letter is heard and written on the paper. Rensa pappret empties the paper and what
is waiting to be played.

The sounds are taken, file by file, from bokstäver/ in the working directory (started
from the menu that is /), from the own recordings in $XDG_DATA_HOME/ljudora/bokstäver/
(usually ~/.local/share/ljudora/bokstäver/) and from the sounds that come with Ljudora.

The teacher&apos;s settings (size, font, word starts, pause, whole word) are made in
ljudora-egna-ljud and kept in $XDG_CONFIG_HOME/ljudora/ljudora.conf (usually
~/.config/ljudora/ljudora.conf); the school&apos;s in /etc/xdg/ljudora/ljudora.conf. An open
window follows a change within a second.

  -h, --help   shows this help
  --version    shows which version of Ljudora this is
</source>
        <translation>Användning: ljudora [--help | --version]

Läser upp ord bokstav för bokstav. Skriv ett ord i rutan och tryck Enter eller Prata:
varje bokstav hörs och skrivs på pappret. Rensa pappret tömmer pappret och det som
väntar på att spelas.

Ljuden hämtas, fil för fil, ur bokstäver/ i arbetsmappen (startad från menyn är det /),
ur de egna inspelningarna i $XDG_DATA_HOME/ljudora/bokstäver/ (vanligen
~/.local/share/ljudora/bokstäver/) och ur ljuden som följer med Ljudora.

Lärarens inställningar (storlek, typsnitt, ordgränser, paus, hela ordet) görs i
ljudora-egna-ljud och sparas i $XDG_CONFIG_HOME/ljudora/ljudora.conf (vanligen
~/.config/ljudora/ljudora.conf); skolans i /etc/xdg/ljudora/ljudora.conf. Ett öppet
fönster följer en ändring inom en sekund.

  -h, --help   visar den här hjälpen
  --version    visar vilken version av Ljudora det är
</translation>
    </message>
</context>
<context>
    <name>ljudora_clips</name>
    <message>
        <source>working directory</source>
        <translation>arbetsmappens</translation>
    </message>
    <message>
        <source>own</source>
        <translation>eget</translation>
    </message>
    <message>
        <source>shipped</source>
        <translation>medföljande</translation>
    </message>
    <message>
        <source>given</source>
        <translation>angivet</translation>
    </message>
    <message>
        <source>ljudora-clips: no clips found</source>
        <translation>ljudora-clips: inga ljud hittades</translation>
    </message>
    <message>
        <source>%1 keys, %2 not playable</source>
        <translation>%1 tangenter, %2 går inte att spela</translation>
    </message>
    <message>
        <source>ljudora-clips: %1: refused: %2</source>
        <translation>ljudora-clips: %1: togs inte emot: %2</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>filen finns inte</translation>
    </message>
    <message>
        <source>not a file</source>
        <translation>är ingen fil</translation>
    </message>
    <message>
        <source>%1 is damaged (it ends early) and was taken as far as it goes</source>
        <translation>%1 är skadad (den tar slut för tidigt) och togs med så långt den räcker</translation>
    </message>
    <message>
        <source>%1: a sudden peak (a pop or knock) was lowered by %2 dB</source>
        <translation>%1: en plötslig topp (ett knäpp eller en smäll) sänktes %2 dB</translation>
    </message>
    <message>
        <source>it would not sound like the other clips: %1</source>
        <translation>den skulle inte låta som de andra ljuden: %1</translation>
    </message>
    <message>
        <source>its name is no key: name it after one letter, digit or sign, or &quot;mellanslag&quot; (for example a.wav), or give the key with --key</source>
        <translation>namnet är ingen tangent: döp filen efter en bokstav, siffra eller ett tecken, eller &quot;mellanslag&quot; (till exempel a.wav), eller ange tangenten med --key</translation>
    </message>
    <message>
        <source>%1 is no key: one letter, digit or sign, or &quot;mellanslag&quot;</source>
        <translation>%1 är ingen tangent: en bokstav, siffra eller ett tecken, eller &quot;mellanslag&quot;</translation>
    </message>
    <message>
        <source>%1 already gives the key %2</source>
        <translation>%1 ger redan tangenten %2</translation>
    </message>
    <message>
        <source>note: %1 is heard before it when Ljudora is started from this folder</source>
        <translation>obs: %1 hörs före det när Ljudora startas från den här mappen</translation>
    </message>
    <message>
        <source>ljudora-clips: unknown option %1</source>
        <translation>ljudora-clips: okänt val %1</translation>
    </message>
    <message>
        <source>ljudora-clips: the folder is empty: name one</source>
        <translation>ljudora-clips: mappnamnet är tomt: ange en mapp</translation>
    </message>
    <message>
        <source>ljudora-clips: --key names the key of one file: give one file</source>
        <translation>ljudora-clips: --key anger tangenten för en fil: ange bara en fil</translation>
    </message>
    <message>
        <source>ljudora-clips: unknown command %1</source>
        <translation>ljudora-clips: okänt kommando %1</translation>
    </message>
    <message>
        <source>not a sound file this program reads (WAV, FLAC, Ogg or MP3), or a damaged one</source>
        <translation>är ingen ljudfil som programmet kan läsa (WAV, FLAC, Ogg eller MP3), eller en skadad</translation>
    </message>
    <message>
        <source>no sound in the file</source>
        <translation>filen innehåller inget ljud</translation>
    </message>
    <message>
        <source>silent: nothing was heard; record it again closer to the microphone</source>
        <translation>tyst: inget ljud hördes; spela in igen närmare mikrofonen</translation>
    </message>
    <message>
        <source>clipped: recorded too loud; record it again further from the microphone</source>
        <translation>överstyrd: inspelad för starkt; spela in igen längre från mikrofonen</translation>
    </message>
    <message>
        <source>too long for a letter sound: at most %1 s</source>
        <translation>för lång för ett bokstavsljud: högst %1 sekunder</translation>
    </message>
    <message>
        <source>too short for a letter sound: at least %1 ms of sound</source>
        <translation>för kort för ett bokstavsljud: minst %1 millisekunder ljud</translation>
    </message>
    <message>
        <source>damaged: it holds samples that are not numbers or far beyond full scale; save it again from the sound editor or record it again</source>
        <translation>skadad: den har värden som inte är tal eller ligger långt över full nivå; spara den igen från ljudprogrammet eller spela in igen</translation>
    </message>
    <message>
        <source>damaged: the file ends before its sound does; record it again, or take it as it is with --accept-damaged</source>
        <translation>skadad: filen tar slut före ljudet; spela in igen, eller ta den som den är med --accept-damaged</translation>
    </message>
    <message>
        <source>could not be made an MP3 clip</source>
        <translation>kunde inte göras till ett MP3-ljud</translation>
    </message>
    <message>
        <source>silent: record it again closer to the microphone</source>
        <translation>tyst: spela in igen närmare mikrofonen</translation>
    </message>
    <message>
        <source>too quiet (%1, the others %2): import the recording again with ljudora-clips import, or record it closer to the microphone</source>
        <translation>för tyst (%1, de andra %2): importera inspelningen igen med ljudora-clips import, eller spela in närmare mikrofonen</translation>
    </message>
    <message>
        <source>too loud (%1, the others %2): import the recording again with ljudora-clips import</source>
        <translation>för starkt (%1, de andra %2): importera inspelningen igen med ljudora-clips import</translation>
    </message>
    <message>
        <source>clipped: record it again further from the microphone</source>
        <translation>överstyrd: spela in igen längre från mikrofonen</translation>
    </message>
    <message>
        <source>peaks at %1 dBFS, above %2 dBFS: import the recording again</source>
        <translation>toppar på %1 dBFS, över %2 dBFS: importera inspelningen igen</translation>
    </message>
    <message>
        <source>starts abruptly: import the recording again, or record it with a moment of silence first</source>
        <translation>börjar tvärt: importera inspelningen igen, eller spela in med en stunds tystnad först</translation>
    </message>
    <message>
        <source>ends abruptly: import the recording again, or let the sound die away before you stop</source>
        <translation>slutar tvärt: importera inspelningen igen, eller låt ljudet klinga ut innan du slutar</translation>
    </message>
    <message>
        <source>%1 ms of silence before the sound: import the recording again to trim it</source>
        <translation>%1 ms tystnad före ljudet: importera inspelningen igen så tas den bort</translation>
    </message>
    <message>
        <source>%1 ms of silence after the sound: import the recording again to trim it</source>
        <translation>%1 ms tystnad efter ljudet: importera inspelningen igen så tas den bort</translation>
    </message>
    <message>
        <source>DC offset (%1 of its level): import the recording again to remove it</source>
        <translation>likspänning (%1 av nivån): importera inspelningen igen så tas den bort</translation>
    </message>
    <message>
        <source>could not be saved: the clip folder cannot be written</source>
        <translation>kunde inte sparas: det går inte att skriva i ljudmappen</translation>
    </message>
    <message>
        <source>No earlier recordings are kept.</source>
        <translation>Inga tidigare inspelningar finns sparade.</translation>
    </message>
    <message>
        <source>%1 has no earlier recording</source>
        <translation>%1 har ingen tidigare inspelning</translation>
    </message>
    <message>
        <source>%1: earlier recording %2 is heard again; the one it replaced is kept as earlier recording 1</source>
        <translation>%1: tidigare inspelning %2 hörs igen; den som den ersatte sparas som tidigare inspelning 1</translation>
    </message>
    <message>
        <source>%1: earlier recording %2 is heard again</source>
        <translation>%1: tidigare inspelning %2 hörs igen</translation>
    </message>
    <message>
        <source>%1: your recording is put away and Ljudora&apos;s own sound is heard again; ljudora-clips restore %1 brings it back</source>
        <translation>%1: din inspelning är undanlagd och Ljudoras eget ljud hörs igen; ljudora-clips restore %1 tar tillbaka den</translation>
    </message>
    <message>
        <source>%1 has no recording of your own</source>
        <translation>%1 har ingen egen inspelning</translation>
    </message>
    <message>
        <source>The earlier recordings are deleted.</source>
        <translation>De tidigare inspelningarna är borttagna.</translation>
    </message>
    <message>
        <source>%1 is no word: letters only</source>
        <translation>%1 är inget ord: bara bokstäver</translation>
    </message>
    <message>
        <source>the earlier recording of %1 is kept as %2</source>
        <translation>den tidigare inspelningen av %1 är sparad som %2</translation>
    </message>
    <message>
        <source>ljudora-clips: --word takes the recording of one word: give one file, and no --key</source>
        <translation>ljudora-clips: --word tar inspelningen av ett ord: ange bara en fil, och ingen --key</translation>
    </message>
    <message>
        <source>the earlier %1 is kept: ljudora-clips restore %1 brings it back</source>
        <translation>det tidigare ljudet för %1 är sparat: ljudora-clips restore %1 tar tillbaka det</translation>
    </message>
    <message>
        <source>ljudora-clips: %1 is no folder</source>
        <translation>ljudora-clips: %1 är ingen mapp</translation>
    </message>
    <message>
        <source>not playable (%1): record it again, or import another file</source>
        <translation>går inte att spela (%1): spela in den igen, eller importera en annan fil</translation>
    </message>
    <message>
        <source>the file does not decode as MP3</source>
        <translation>filen går inte att avkoda som MP3</translation>
    </message>
    <message>
        <source>never heard (the window asks only for one character or the blank&apos;s pause, ms): rename the file</source>
        <translation>hörs aldrig (läsfönstret frågar bara efter ett tecken eller mellanslagets paus, ms): byt namn på filen</translation>
    </message>
    <message>
        <source>%1 has earlier recordings 1 to %2; see ljudora-clips history %3</source>
        <translation>%1 har tidigare inspelningar 1 till %2; se ljudora-clips history %3</translation>
    </message>
    <message>
        <source>%1: your recording is put away and the speech synthesis says the word again; ljudora-clips restore %2 brings it back</source>
        <translation>%1: din inspelning är undanlagd och talsyntesen säger ordet igen; ljudora-clips restore %2 tar tillbaka den</translation>
    </message>
    <message>
        <source>Usage:
  ljudora-clips import [--into DIR] [--key KEY] [--accept-damaged] FILE...
  ljudora-clips import [--into DIR] --word WORD [--accept-damaged] FILE
  ljudora-clips check [DIR]
  ljudora-clips history [--into DIR] [--words] [KEY...]
  ljudora-clips restore [--into DIR] [--words] KEY [N]
  ljudora-clips reset [--into DIR] [--words] KEY...
  ljudora-clips forget [--into DIR] [--words] [KEY...]

import  Makes each sound file an own sound of Ljudora. The file&apos;s name without its
        extension is the key: a.wav, å.flac, B.ogg; mellanslag.* or ms.* is the pause
        of a blank. WAV, FLAC, Ogg and MP3 are taken, at any rate and channel count.
        Each is trimmed, faded in and out and matched in loudness to the shipped
        sounds, and saved as DIR/bokstäver/KEY.mp3. A file that is not sound, is
        silent, is clipped, is damaged, is longer than 10 seconds or is not named
        after a key is refused; the other files still go in. A sudden pop is lowered.
        The pause (mellanslag) may be silent.
        --key KEY: the file (one only) becomes the sound of KEY, whatever its name.
        --word WORD: the file (one only) becomes the whole word, said after its
        sounds when the teacher has chosen so: DIR/ord/WORD.mp3 (letters only, in
        lower case); the recording it replaces is kept in DIR/tidigare-ord/.
        --accept-damaged: a file that ends early is taken as far as it goes.
check   Shows for every key which sound is heard (own, working directory or shipped)
        and any problem with it. Exits 0 only when every key plays.
history Lists the earlier recordings kept, 1 the newest. An own sound that is
        replaced (by import or in the recorder) or reset is kept there until you empty
        it with forget.
restore Makes earlier recording N (without N: 1, the newest) the key&apos;s sound again;
        the sound it replaces is kept among the earlier ones.
reset   Puts the own sound away so that Ljudora&apos;s own is heard again; restore brings
        it back.
forget  Empties the earlier recordings of the keys, or all of them.
        --words: history, restore, reset and forget take whole words (ord/) in place
        of keys: ljudora-clips restore --words sol.
DIR     The folder that holds bokstäver/. Default: $XDG_DATA_HOME/ljudora (usually
        ~/.local/share/ljudora). Earlier recordings are kept in DIR/tidigare/.
</source>
        <translation>Användning:
  ljudora-clips import [--into MAPP] [--key TANGENT] [--accept-damaged] FIL...
  ljudora-clips import [--into MAPP] --word ORD [--accept-damaged] FIL
  ljudora-clips check [MAPP]
  ljudora-clips history [--into MAPP] [--words] [TANGENT...]
  ljudora-clips restore [--into MAPP] [--words] TANGENT [N]
  ljudora-clips reset [--into MAPP] [--words] TANGENT...
  ljudora-clips forget [--into MAPP] [--words] [TANGENT...]

import  Gör varje ljudfil till ett eget ljud för Ljudora. Filens namn utan ändelse är
        tangenten: a.wav, å.flac, B.ogg; mellanslag.* eller ms.* är pausen för ett
        mellanslag. WAV, FLAC, Ogg och MP3 går bra, med vilken samplingsfrekvens och
        hur många kanaler som helst. Tystnaden före och efter tas bort, ljudet tonas in
        och ut och får samma ljudstyrka som de medföljande ljuden, och sparas som
        MAPP/bokstäver/TANGENT.mp3. En fil som inte är ljud, är tyst, är överstyrd, är
        skadad, är längre än 10 sekunder eller har ett namn som inte är en tangent tas
        inte emot; de andra filerna sparas ändå. Ett plötsligt knäpp dämpas. Pausen
        (mellanslag) får vara tyst.
        --key TANGENT: filen (bara en) blir ljudet för TANGENT, vad den än heter:
          ljudora-clips import --key m &quot;Inspelning 3.wav&quot;
        --word ORD: filen (bara en) blir hela ordet, som sägs efter ljuden när
        läraren har valt det: MAPP/ord/ORD.mp3 (bara bokstäver, med små
        bokstäver); inspelningen den ersätter sparas i MAPP/tidigare-ord/.
        --accept-damaged: en fil som tar slut för tidigt tas med så långt den räcker.
check   Visar för varje tangent vilket ljud som hörs (eget, arbetsmappens eller
        medföljande) och vad som är fel med det. Slutstatus 0
        bara när alla tangenter kan spelas.
history Visar de tidigare inspelningarna som sparats, nummer 1 är den senaste. Ett
        eget ljud som ersätts (av import eller i inspelningsfönstret) eller återställs
        sparas där tills du tömmer det med forget.
restore Gör den tidigare inspelningen N (utan N: 1, den senaste) till tangentens ljud
        igen; det ljud den ersätter sparas bland de tidigare.
reset   Lägger undan det egna ljudet så att Ljudoras eget hörs igen; restore tar
        tillbaka det.
forget  Tömmer de tidigare inspelningarna för tangenterna, eller alla.
        --words: history, restore, reset och forget tar hela ord (ord/) i stället
        för tangenter: ljudora-clips restore --words sol.
MAPP    Mappen som har bokstäver/ i sig. Utan den: $XDG_DATA_HOME/ljudora
        (vanligen ~/.local/share/ljudora). Tidigare inspelningar ligger i MAPP/tidigare/.
</translation>
    </message>
</context>
<context>
    <name>ljudora_render</name>
    <message>
        <source>Usage: ljudora-render --out FILE.wav [--clips DIR] [--paus MS] [--hela-ordet] TEXT...

Sounds out each TEXT letter by letter, as Ljudora&apos;s window does, into a WAV file, and
prints for each TEXT which sounds are played (the keys) and the text.

  --out FILE.wav  the WAV file to write
  --clips DIR     the folder that holds bokstäver/ (without it: as Ljudora looks)
  --paus MS       silence between the sounds of a TEXT, in milliseconds (0 to 2000; without
                  it: 0)
  --hela-ordet    says the whole TEXT after its sounds, after 300 ms (an own recording in
                  ord/ beside bokstäver/, else speech synthesis)
  -h, --help      shows this help
  --version       shows which version of Ljudora this is
</source>
        <translation>Användning: ljudora-render --out FIL.wav [--clips MAPP] [--paus MS] [--hela-ordet] TEXT...

Ljudar varje TEXT bokstav för bokstav, som Ljudoras fönster gör, till en WAV-fil, och
skriver för varje TEXT ut vilka ljud som spelas (nycklarna) och texten.

  --out FIL.wav   WAV-filen att skriva
  --clips MAPP    mappen som har bokstäver/ i sig (utan den: som Ljudora söker)
  --paus MS       tystnad mellan ljuden i en TEXT, i millisekunder (0 till 2000; utan
                  den: 0)
  --hela-ordet    säger hela TEXT efter dess ljud, efter 300 ms (egen inspelning i
                  ord/ bredvid bokstäver/, annars talsyntes)
  -h, --help      visar den här hjälpen
  --version       visar vilken version av Ljudora det är
</translation>
    </message>
</context>
</TS>
