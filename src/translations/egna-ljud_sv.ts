<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv" sourcelanguage="en">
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
        <source>Record whole words for &quot;Say the whole word&quot;: Ljudora plays your recording of a word instead of its own speech. Type the word, press Enter, then hold &quot;Record&quot; while you say it.</source>
        <translation>Spela in hela ord för ”Säg hela ordet”: Ljudora spelar din inspelning av ordet i stället för sin egen röst. Skriv ordet, tryck Enter och håll sedan ned ”Spela in” medan du säger det.</translation>
    </message>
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
        <source>Cancel</source>
        <translation>Avbryt</translation>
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
</context>
</TS>
