<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv" sourcelanguage="en">
<context>
    <name>ljudora::KeyButton</name>
    <message>
        <source>own</source>
        <translation>egen</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>mapp</translation>
    </message>
    <message>
        <source>built-in</source>
        <translation>inbyggd</translation>
    </message>
    <message>
        <source>broken</source>
        <translation>trasig</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>saknas</translation>
    </message>
    <message>
        <source>own recording</source>
        <translation>egen inspelning</translation>
    </message>
    <message>
        <source>recording in the working folder</source>
        <translation>inspelning i arbetsmappen</translation>
    </message>
    <message>
        <source>built-in sound</source>
        <translation>inbyggt ljud</translation>
    </message>
    <message>
        <source>built-in sound, your recording cannot be played</source>
        <translation>inbyggt ljud, din inspelning går inte att spela</translation>
    </message>
    <message>
        <source>no sound</source>
        <translation>inget ljud</translation>
    </message>
    <message>
        <source>; %1 has its own recording</source>
        <translation>; %1 har en egen inspelning</translation>
    </message>
</context>
<context>
    <name>ljudora::KeyGrid</name>
    <message>
        <source>Letters and digits</source>
        <translation>Bokstäver och siffror</translation>
    </message>
</context>
<context>
    <name>ljudora::LevelMeter</name>
    <message>
        <source>Sound level</source>
        <translation>Ljudnivå</translation>
    </message>
    <message>
        <source>How loud the microphone hears you right now</source>
        <translation>Hur starkt mikrofonen hör dig just nu</translation>
    </message>
</context>
<context>
    <name>ljudora::OwnRecordings</name>
    <message>
        <source>Could not make the folder %1.</source>
        <translation>Det gick inte att skapa mappen %1.</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>Det gick inte att spara %1: %2</translation>
    </message>
    <message>
        <source>Could not put %1 away: %2</source>
        <translation>Det gick inte att lägga undan %1: %2</translation>
    </message>
    <message>
        <source>Could not bring back %1: %2</source>
        <translation>Det gick inte att ta tillbaka %1: %2</translation>
    </message>
</context>
<context>
    <name>ljudora::PulseCapture</name>
    <message>
        <source>Recording is not possible: no sound server answers. Restart the computer or ask whoever looks after it.</source>
        <translation>Det går inte att spela in: ingen ljudserver svarar. Starta om datorn eller fråga den som sköter den.</translation>
    </message>
    <message>
        <source>The sound server does not answer, so recording is not possible. Restart the computer or ask whoever looks after it.</source>
        <translation>Ljudservern svarar inte, så det går inte att spela in. Starta om datorn eller fråga den som sköter den.</translation>
    </message>
    <message>
        <source>No microphone was found. Connect a microphone or a headset and try again.</source>
        <translation>Ingen mikrofon hittades. Anslut en mikrofon eller ett headset och försök igen.</translation>
    </message>
    <message>
        <source>The microphone went away during the recording. Nothing was saved. Connect it and try again.</source>
        <translation>Mikrofonen försvann under inspelningen. Inget sparades. Anslut den och försök igen.</translation>
    </message>
</context>
<context>
    <name>ljudora::RecordableKeys</name>
    <message>
        <source>space</source>
        <translation>mellanslag</translation>
    </message>
</context>
<context>
    <name>ljudora::Recorder</name>
    <message>
        <source>“%1”</source>
        <translation>”%1”</translation>
    </message>
    <message>
        <source>Finish the recording of %1 first: keep it or throw it away.</source>
        <translation>Bli klar med inspelningen av %1 först: behåll den eller släng den.</translation>
    </message>
    <message>
        <source>Recording %1 … Click “Stop recording” or press Space when you are done.</source>
        <translation>Spelar in %1 … Klicka på ”Sluta spela in” eller tryck på mellanslag när du är klar.</translation>
    </message>
    <message>
        <source>Recording %1 … let go when you are done.</source>
        <translation>Spelar in %1 … släpp när du är klar.</translation>
    </message>
    <message>
        <source>Processing the recording …</source>
        <translation>Bearbetar inspelningen …</translation>
    </message>
    <message>
        <source>Processing the file …</source>
        <translation>Bearbetar filen …</translation>
    </message>
    <message>
        <source>too short</source>
        <translation>för kort</translation>
    </message>
    <message>
        <source>damaged samples</source>
        <translation>skadade värden</translation>
    </message>
    <message>
        <source>no sound</source>
        <translation>inget ljud</translation>
    </message>
    <message>
        <source>the file is damaged and ends too early</source>
        <translation>filen är skadad och tar slut för tidigt</translation>
    </message>
    <message>
        <source>no sound file that can be read</source>
        <translation>ingen ljudfil som går att läsa</translation>
    </message>
    <message>
        <source>a fault in the processing</source>
        <translation>fel i bearbetningen</translation>
    </message>
    <message>
        <source>The recording was silent. Check that the microphone is on and speak closer to it. Nothing was saved.</source>
        <translation>Inspelningen blev tyst. Kontrollera att mikrofonen är på och tala närmare den. Inget sparades.</translation>
    </message>
    <message>
        <source>The recording was too loud and distorted. Speak a little further from the microphone or a little more quietly. Nothing was saved.</source>
        <translation>Inspelningen blev för stark och sprack. Tala lite längre från mikrofonen eller lite tystare. Inget sparades.</translation>
    </message>
    <message>
        <source>The recording was longer than %1 seconds. Nothing was saved.</source>
        <translation>Inspelningen blev längre än %1 sekunder. Inget sparades.</translation>
    </message>
    <message>
        <source>The recording could not be used (%1). Nothing was saved.</source>
        <translation>Inspelningen gick inte att använda (%1). Inget sparades.</translation>
    </message>
    <message>
        <source>The recording cannot be played: %1</source>
        <translation>Det gick inte att spela upp inspelningen: %1</translation>
    </message>
    <message>
        <source>Listen. Keep the recording of %1, record again or throw it away.</source>
        <translation>Lyssna. Behåll inspelningen av %1, spela in igen eller släng den.</translation>
    </message>
    <message>
        <source>The recording was stopped after %1 seconds. A letter sound is short: try again. Nothing was saved.</source>
        <translation>Inspelningen stoppades efter %1 sekunder. Ett bokstavsljud ska vara kort: försök igen. Inget sparades.</translation>
    </message>
    <message>
        <source>Your recording of %1 cannot be played, Ljudora plays its own sound instead. Record it again, or put it away with “Reset”.</source>
        <translation>Din inspelning av %1 går inte att spela, Ljudora spelar sitt eget ljud i stället. Spela in den igen, eller lägg undan den med ”Återställ”.</translation>
    </message>
    <message>
        <source>There is no sound for %1 yet. Record one.</source>
        <translation>Det finns inget ljud för %1 än. Spela in ett.</translation>
    </message>
    <message>
        <source>Your recording of %1 is saved. Ljudora uses it from now on.</source>
        <translation>Din inspelning av %1 är sparad. Ljudora använder den från och med nu.</translation>
    </message>
    <message>
        <source>The recording was thrown away. Nothing was saved.</source>
        <translation>Inspelningen slängdes. Inget sparades.</translation>
    </message>
    <message>
        <source>Your recording of %1 is put away and the built-in sound is heard again. “Earlier recording” brings it back.</source>
        <translation>Din inspelning av %1 är undanlagd och det inbyggda ljudet hörs igen. ”Tidigare inspelning” tar tillbaka den.</translation>
    </message>
    <message>
        <source>The earlier recording of %1 is heard again. The one it replaced is kept among the earlier ones.</source>
        <translation>Den tidigare inspelningen av %1 hörs igen. Den som den ersatte finns kvar bland de tidigare.</translation>
    </message>
    <message>
        <source>The earlier recording of %1 is heard again.</source>
        <translation>Den tidigare inspelningen av %1 hörs igen.</translation>
    </message>
    <message>
        <source>Your recordings of %1 and %2 are put away and the built-in sound is heard again.</source>
        <translation>Dina inspelningar av %1 och %2 är undanlagda och det inbyggda ljudet hörs igen.</translation>
    </message>
    <message>
        <source>Your recording of %1 is put away and the built-in sound is heard again. “ljudora-clips restore %2” brings it back.</source>
        <translation>Din inspelning av %1 är undanlagd och det inbyggda ljudet hörs igen. ”ljudora-clips restore %2” tar tillbaka den.</translation>
    </message>
    <message>
        <source>The recording was stopped after %1 seconds. A word takes a second or two: try again. Nothing was saved.</source>
        <translation>Inspelningen stoppades efter %1 sekunder. Ett ord tar en eller två sekunder: försök igen. Inget sparades.</translation>
    </message>
</context>
<context>
    <name>ljudora::RecorderWindow</name>
    <message>
        <source>Ljudora – own sounds</source>
        <translation>Ljudora – egna ljud</translation>
    </message>
    <message>
        <source>Choose a letter. Hold down “Record” or the space bar while you say the sound, or click once to start and once to stop. Enter plays.</source>
        <translation>Välj en bokstav. Håll ned ”Spela in” eller mellanslagstangenten medan du säger ljudet, eller klicka en gång för att börja och en gång för att sluta. Enter spelar upp.</translation>
    </message>
    <message>
        <source>How to</source>
        <translation>Så gör du</translation>
    </message>
    <message>
        <source>Chosen letter</source>
        <translation>Vald bokstav</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Spela in</translation>
    </message>
    <message>
        <source>Hold down while you speak, or click to start and click again to stop</source>
        <translation>Håll ned medan du talar, eller klicka för att börja och klicka igen för att sluta</translation>
    </message>
    <message>
        <source>Pla&amp;y</source>
        <translation>Spela &amp;upp</translation>
    </message>
    <message>
        <source>Plays the sound heard for the chosen letter, or the recording you just made</source>
        <translation>Spelar det ljud som hörs för den valda bokstaven, eller inspelningen du just gjorde</translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <translation>&amp;Återställ</translation>
    </message>
    <message>
        <source>Puts your own recording away so that the built-in sound is heard again</source>
        <translation>Lägger undan din egen inspelning så att det inbyggda ljudet hörs igen</translation>
    </message>
    <message>
        <source>&amp;Earlier recording</source>
        <translation>&amp;Tidigare inspelning</translation>
    </message>
    <message>
        <source>Brings back the latest recording that was replaced or put away</source>
        <translation>Tar tillbaka den senaste inspelningen som ersattes eller lades undan</translation>
    </message>
    <message>
        <source>&amp;Import file…</source>
        <translation>&amp;Importera fil…</translation>
    </message>
    <message>
        <source>Makes a sound file (WAV, FLAC, Ogg or MP3) the chosen letter&apos;s recording</source>
        <translation>Gör en ljudfil (WAV, FLAC, Ogg eller MP3) till den valda bokstavens inspelning</translation>
    </message>
    <message>
        <source>Import file for “%1”</source>
        <translation>Importera fil för ”%1”</translation>
    </message>
    <message>
        <source>Sound files (%1);;All files (*)</source>
        <translation>Ljudfiler (%1);;Alla filer (*)</translation>
    </message>
    <message>
        <source>Sound level:</source>
        <translation>Ljudnivå:</translation>
    </message>
    <message>
        <source>&amp;Keep</source>
        <translation>&amp;Behåll</translation>
    </message>
    <message>
        <source>Saves the recording for the chosen letter</source>
        <translation>Sparar inspelningen för den valda bokstaven</translation>
    </message>
    <message>
        <source>Record a&amp;gain</source>
        <translation>Spela in i&amp;gen</translation>
    </message>
    <message>
        <source>Throws the recording away and starts a new one</source>
        <translation>Slänger inspelningen och börjar en ny</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Släng</translation>
    </message>
    <message>
        <source>Throws the recording away; nothing is saved</source>
        <translation>Slänger inspelningen; inget sparas</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meddelande</translation>
    </message>
    <message>
        <source>Reset “%1”? Your recording is put away and Ljudora&apos;s built-in sound is heard again. “Earlier recording” brings it back.</source>
        <translation>Återställa ”%1”? Din inspelning läggs undan och Ljudoras inbyggda ljud hörs igen. ”Tidigare inspelning” tar tillbaka den.</translation>
    </message>
    <message>
        <source>your own recording</source>
        <translation>din egen inspelning</translation>
    </message>
    <message>
        <source>the folder “bokstäver” where Ljudora is started</source>
        <translation>mappen ”bokstäver” där Ljudora startas</translation>
    </message>
    <message>
        <source>Ljudora&apos;s built-in sound</source>
        <translation>Ljudoras inbyggda ljud</translation>
    </message>
    <message>
        <source>Ljudora&apos;s built-in sound, your recording cannot be played (Reset puts it away)</source>
        <translation>Ljudoras inbyggda ljud, din inspelning går inte att spela (Återställ lägger undan den)</translation>
    </message>
    <message>
        <source>no sound yet</source>
        <translation>inget ljud än</translation>
    </message>
    <message>
        <source>Chosen: “%1”. Heard now: %2.</source>
        <translation>Vald: ”%1”. Det som hörs nu: %2.</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Sluta spela in</translation>
    </message>
    <message>
        <source>Reset “%1” and “%2”? Both your recordings are put away and Ljudora&apos;s built-in sound is heard again. “Earlier recording” brings back the one of “%1”, “ljudora-clips restore %2” the one of “%2”.</source>
        <translation>Återställa ”%1” och ”%2”? Båda dina inspelningar läggs undan och Ljudoras inbyggda ljud hörs igen. ”Tidigare inspelning” tar tillbaka den för ”%1”, ”ljudora-clips restore %2” den för ”%2”.</translation>
    </message>
    <message>
        <source>Reset “%1”? Your recording of the capital is put away and Ljudora&apos;s built-in sound is heard again. “ljudora-clips restore %1” brings it back.</source>
        <translation>Återställa ”%1”? Din inspelning av den stora bokstaven läggs undan och Ljudoras inbyggda ljud hörs igen. ”ljudora-clips restore %1” tar tillbaka den.</translation>
    </message>
    <message>
        <source>For “%1” your own recording of the capital is heard.</source>
        <translation>För ”%1” hörs din egen inspelning av den stora bokstaven.</translation>
    </message>
</context>
<context>
    <name>ljudora::SettingsPage</name>
    <message>
        <source>These settings are for the reading window. A change is used at once, also in a reading window that is open.</source>
        <translation>Inställningarna gäller läsfönstret. En ändring gäller genast, också i ett läsfönster som är öppet.</translation>
    </message>
    <message>
        <source>Pause between the sounds</source>
        <translation>Paus mellan ljuden</translation>
    </message>
    <message>
        <source>None: the sounds run together</source>
        <translation>Ingen: ljuden hänger ihop</translation>
    </message>
    <message>
        <source>Short (%1 ms)</source>
        <translation>Kort (%1 ms)</translation>
    </message>
    <message>
        <source>Long (%1 ms)</source>
        <translation>Lång (%1 ms)</translation>
    </message>
    <message>
        <source>Own length:</source>
        <translation>Egen längd:</translation>
    </message>
    <message>
        <source>Pause length</source>
        <translation>Pausens längd</translation>
    </message>
    <message>
        <source>Say the whole word after its sounds</source>
        <translation>Säg hela ordet efter ljuden</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Storlek</translation>
    </message>
    <message>
        <source>The desktop&apos;s font</source>
        <translation>Skrivbordets typsnitt</translation>
    </message>
    <message>
        <source>Andika (single-storey a and g)</source>
        <translation>Andika (a och g som i handskrift)</translation>
    </message>
    <message>
        <source>Font on the paper</source>
        <translation>Typsnitt på pappret</translation>
    </message>
    <message>
        <source>Show where each word begins</source>
        <translation>Visa var varje ord börjar</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Storlek:</translation>
    </message>
    <message>
        <source>Font on the paper:</source>
        <translation>Typsnitt på pappret:</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>The setting could not be saved in %1. Check that the folder can be written.</source>
        <translation>Inställningen gick inte att spara i %1. Kontrollera att mappen går att skriva i.</translation>
    </message>
</context>
<context>
    <name>ljudora::TakeQuestions</name>
    <message>
        <source>The recording of “%1” is not saved. Do you want to keep it?</source>
        <translation>Inspelningen av ”%1” är inte sparad. Vill du behålla den?</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Behåll</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Släng</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Återställ</translation>
    </message>
</context>
<context>
    <name>ljudora::TeacherWindow</name>
    <message>
        <source>Own sounds</source>
        <translation>Egna ljud</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Inställningar</translation>
    </message>
    <message>
        <source>Whole words</source>
        <translation>Hela ord</translation>
    </message>
</context>
<context>
    <name>ljudora::WordPage</name>
    <message>
        <source>Word</source>
        <translation>Ord</translation>
    </message>
    <message>
        <source>Choose word</source>
        <translation>Välj ord</translation>
    </message>
    <message>
        <source>Chosen word</source>
        <translation>Valt ord</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Spela in</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spela upp</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Återställ</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Behåll</translation>
    </message>
    <message>
        <source>Record again</source>
        <translation>Spela in igen</translation>
    </message>
    <message>
        <source>Throw away</source>
        <translation>Släng</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meddelande</translation>
    </message>
    <message>
        <source>Word:</source>
        <translation>Ord:</translation>
    </message>
    <message>
        <source>Type a word first.</source>
        <translation>Skriv ett ord först.</translation>
    </message>
    <message>
        <source>”%1” cannot be recorded: a word is letters only, with no digits, blanks or marks.</source>
        <translation>”%1” går inte att spela in: ett ord har bara bokstäver, inga siffror, mellanslag eller tecken.</translation>
    </message>
    <message>
        <source>Put away your recording of ”%1”? Ljudora then says the word with its own voice.</source>
        <translation>Lägga undan din inspelning av ”%1”? Då säger Ljudora ordet med sin egen röst.</translation>
    </message>
    <message>
        <source>No word chosen yet.</source>
        <translation>Inget ord valt än.</translation>
    </message>
    <message>
        <source>”%1”: your recording is used.</source>
        <translation>”%1”: din inspelning används.</translation>
    </message>
    <message>
        <source>”%1”: no recording yet; Ljudora&apos;s own speech is used.</source>
        <translation>”%1”: ingen inspelning än, Ljudoras egen röst används.</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Sluta spela in</translation>
    </message>
    <message>
        <source>Record whole words for &quot;Say the whole word&quot;: Ljudora plays your recording of a word instead of its own speech. Type the word, press Enter, then hold &quot;Record&quot; or Space while you say it.</source>
        <translation>Spela in hela ord för ”Säg hela ordet”: Ljudora spelar din inspelning av ordet i stället för sin egen röst. Skriv ordet, tryck Enter och håll sedan ned ”Spela in” eller mellanslag medan du säger det.</translation>
    </message>
</context>
<context>
    <name>ljudora_egna_ljud</name>
    <message>
        <source>Usage: ljudora-egna-ljud [--help | --version]

Records the letter sounds Ljudora plays in your own voice. Choose a letter and hold
down &quot;Record&quot; or the space bar while you say the sound. Enter plays. The recording
is saved in
$XDG_DATA_HOME/ljudora/bokstäver/ (usually ~/.local/share/ljudora/bokstäver/) and
is heard in Ljudora from the next word. The Inställningar tab sets up the reading
window (pause, whole word, size, font, word starts); the Hela ord tab records
whole words.

  -h, --help   shows this help
  --version    shows which version of Ljudora this is
</source>
        <translation>Användning: ljudora-egna-ljud [--help | --version]

Spelar in bokstavsljuden som Ljudora spelar med din egen röst. Välj en bokstav och håll
ned &quot;Spela in&quot; eller mellanslagstangenten medan du säger ljudet. Enter spelar upp.
Inspelningen sparas i
$XDG_DATA_HOME/ljudora/bokstäver/ (vanligen ~/.local/share/ljudora/bokstäver/) och
hörs i Ljudora från nästa ord. Fliken Inställningar ställer in läsfönstret (paus,
hela ordet, storlek, typsnitt, ordgränser); fliken Hela ord spelar in hela ord.

  -h, --help   visar den här hjälpen
  --version    visar vilken version av Ljudora det är
</translation>
    </message>
</context>
</TS>
