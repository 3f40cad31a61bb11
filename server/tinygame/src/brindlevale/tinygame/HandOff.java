package brindlevale.tinygame;

import java.io.IOException;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Reads the session that the launcher hands over: one line, each character
 * mapped through the hand-off alphabet pair, of the session's enciphered text
 * ("{" numbers joined by "-" "}", each pair of numbers one character: the low
 * eight bits of their XOR).
 */
public final class HandOff {
    private HandOff() {}

    /** The session in the file, or an exception saying why it cannot be read. */
    public static String read(Path file, String source, String target) throws IOException {
        byte[] bytes = Files.readAllBytes(file);
        String text = new String(bytes, StandardCharsets.ISO_8859_1);
        int end = 0;
        while (end < text.length() && text.charAt(end) != '\r' && text.charAt(end) != '\n') end++;
        return decipher(unmap(text.substring(0, end), source, target));
    }

    /** Maps each character back from the target alphabet to the source alphabet. */
    static String unmap(String line, String source, String target) {
        StringBuilder out = new StringBuilder();
        for (char c : line.toCharArray()) {
            int at = target.indexOf(c);
            if (at < 0 || at >= source.length()) throw new IllegalArgumentException("character outside the hand-off alphabet");
            out.append(source.charAt(at));
        }
        return out.toString();
    }

    /** Deciphers "{a1-b1-a2-b2...}": each pair gives the byte (a XOR b) and 0xFF, in Windows-1251. */
    static String decipher(String text) {
        String bare = text.replace("{", "").replace("}", "");
        if (bare.isEmpty()) return "";
        String[] fields = bare.split("-", -1);
        byte[] bytes = new byte[fields.length / 2];
        for (int i = 0; i + 1 < fields.length; i += 2) {
            bytes[i / 2] = (byte) ((number(fields[i]) ^ number(fields[i + 1])) & 0xFF);
        }
        return new String(bytes, Charset.forName("windows-1251"));
    }

    private static int number(String field) {
        if (field.isEmpty() || field.length() > 10) throw new IllegalArgumentException("not a number: " + field);
        long value = 0;
        for (char c : field.toCharArray()) {
            if (c < '0' || c > '9') throw new IllegalArgumentException("not a number: " + field);
            value = value * 10 + (c - '0');
        }
        if (value > Integer.MAX_VALUE) throw new IllegalArgumentException("number too large: " + field);
        return (int) value;
    }
}
