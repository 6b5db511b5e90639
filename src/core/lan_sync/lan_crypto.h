#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// One X25519 key pair: 32 private and 32 public bytes.
struct X25519KeyPair {
    QByteArray privateKey;
    QByteArray publicKey;

    bool operator==(const X25519KeyPair &) const = default;
};

// The primitives of the LAN protocol over OpenSSL. Stateless and safe from any thread; every
// operation answers none when the library refuses its input, never a partial result.
class LanCrypto {
public:
    static constexpr qsizetype kKeySize = 32;
    static constexpr qsizetype kNonceSize = 12;
    static constexpr qsizetype kTagSize = 16;

    static std::optional<QByteArray> randomBytes(qsizetype count);

    static std::optional<X25519KeyPair> generateKeyPair();
    static std::optional<X25519KeyPair> keyPairFromPrivateKey(QByteArrayView privateKey);
    // Refuses a peer key of the wrong size and an all-zero result (a low-order peer point), so a
    // peer cannot force a known shared secret.
    static std::optional<QByteArray> dh(QByteArrayView privateKey, QByteArrayView peerPublicKey);

    static QByteArray sha256(QByteArrayView data);
    // RFC 5869 with HMAC-SHA-256; an empty salt means the default salt of zeros.
    static std::optional<QByteArray> hkdf(QByteArrayView inputKeyMaterial, QByteArrayView salt,
                                          QByteArrayView info, qsizetype length);

    struct Sealed {
        QByteArray ciphertext;
        QByteArray tag;
    };
    // RFC 8439 AEAD_CHACHA20_POLY1305.
    static std::optional<Sealed> seal(QByteArrayView key, QByteArrayView nonce, QByteArrayView associatedData,
                                      QByteArrayView plaintext);
    static std::optional<QByteArray> open(QByteArrayView key, QByteArrayView nonce,
                                          QByteArrayView associatedData, QByteArrayView ciphertext,
                                          QByteArrayView tag);
};
