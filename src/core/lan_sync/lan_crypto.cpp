/*
 * Wraps OpenSSL's EVP calls for X25519, SHA-256, HKDF and ChaCha20-Poly1305 in functions that take
 * byte views and return new arrays. Each OpenSSL object sits in a unique_ptr with a matching
 * deleter, so an early return on failure still frees it. Key pairs take one path: 32 random bytes
 * become the private key, and the public half is computed from it. Key, nonce and tag lengths are
 * checked before use, because OpenSSL gets bare pointers and would read past a short buffer.
 * Nothing remembers a nonce, so the caller of seal must not repeat one under the same key.
 */
#include "core/lan_sync/lan_crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX *context) const { EVP_PKEY_CTX_free(context); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
struct KdfFree {
    void operator()(EVP_KDF *kdf) const { EVP_KDF_free(kdf); }
};
struct KdfCtxFree {
    void operator()(EVP_KDF_CTX *context) const { EVP_KDF_CTX_free(context); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

const unsigned char *bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char *>(view.data());
}
// The non-const data() detaches a shared array first, so OpenSSL writes into a buffer that no
// other QByteArray sees.
unsigned char *bytes(QByteArray &array) {
    return reinterpret_cast<unsigned char *>(array.data());
}

// An empty pointer stands for a wrong length as well as for a refusal by OpenSSL; callers test
// both as one case.
Pkey privateKey(QByteArrayView raw) {
    if (raw.size() != LanCrypto::kKeySize) return {};
    return Pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, bytes(raw), size_t(raw.size())));
}

std::optional<QByteArray> rawPublicKey(EVP_PKEY *key) {
    QByteArray out(LanCrypto::kKeySize, '\0');
    // Goes in as the room in `out` and comes back as the bytes written, so the return code and the
    // count are both checked.
    size_t length = size_t(out.size());
    if (EVP_PKEY_get_raw_public_key(key, bytes(out), &length) != 1 || length != size_t(out.size()))
        return std::nullopt;
    return out;
}

} // namespace

std::optional<QByteArray> LanCrypto::randomBytes(qsizetype count) {
    QByteArray out(count, '\0');
    // A count of zero skips the call and gives an empty array, not a failure.
    if (count > 0 && RAND_bytes(bytes(out), int(count)) != 1) return std::nullopt;
    return out;
}

std::optional<X25519KeyPair> LanCrypto::generateKeyPair() {
    // Any 32 random bytes will do as an X25519 private key, since the fixed bits are set inside
    // the scalar multiplication.
    auto seed = randomBytes(kKeySize);
    if (!seed) return std::nullopt;
    auto pair = keyPairFromPrivateKey(*seed);
    // The pair holds its own deep copy of the private bytes, so wiping the seed leaves it whole. A
    // plain memset could be optimised away here.
    OPENSSL_cleanse(seed->data(), size_t(seed->size()));
    return pair;
}

std::optional<X25519KeyPair> LanCrypto::keyPairFromPrivateKey(QByteArrayView raw) {
    Pkey key = privateKey(raw);
    if (!key) return std::nullopt;
    auto pub = rawPublicKey(key.get());
    if (!pub) return std::nullopt;
    return X25519KeyPair{.privateKey = raw.toByteArray(), .publicKey = *pub};
}

std::optional<QByteArray> LanCrypto::dh(QByteArrayView ownPrivateKey, QByteArrayView peerPublicKey) {
    if (peerPublicKey.size() != kKeySize) return std::nullopt;
    Pkey own = privateKey(ownPrivateKey);
    Pkey peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, bytes(peerPublicKey),
                                          size_t(peerPublicKey.size())));
    if (!own || !peer) return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> context(
        EVP_PKEY_CTX_new_from_pkey(nullptr, own.get(), nullptr));
    if (!context || EVP_PKEY_derive_init(context.get()) != 1 ||
        EVP_PKEY_derive_set_peer(context.get(), peer.get()) != 1)
        return std::nullopt;
    QByteArray secret(kKeySize, '\0');
    size_t length = size_t(secret.size());
    if (EVP_PKEY_derive(context.get(), bytes(secret), &length) != 1 || length != size_t(kKeySize))
        return std::nullopt;
    // ORs all 32 bytes instead of stopping at the first non-zero one, so the time does not depend
    // on the secret. A single byte of 0x40 among zeros leaves 0x40 and passes.
    unsigned char any = 0;
    for (char byte : secret)
        any |= static_cast<unsigned char>(byte);
    if (any == 0) return std::nullopt;
    return secret;
}

QByteArray LanCrypto::sha256(QByteArrayView data) {
    QByteArray digest(32, '\0');
    unsigned int length = 0;
    EVP_Digest(data.data(), size_t(data.size()), bytes(digest), &length, EVP_sha256(), nullptr);
    return digest;
}

std::optional<QByteArray> LanCrypto::hkdf(QByteArrayView ikm, QByteArrayView salt, QByteArrayView info,
                                          qsizetype length) {
    std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    if (!kdf) return std::nullopt;
    std::unique_ptr<EVP_KDF_CTX, KdfCtxFree> context(EVP_KDF_CTX_new(kdf.get()));
    if (!context) return std::nullopt;
    // The parameters below hold pointers, not copies, so this array and the views must live until
    // the derive call. The length 0 passed with it makes OpenSSL measure the string itself.
    char digest[] = "SHA256";
    // Digest, key, salt, info and the end marker fill all five places; without a salt four are
    // used.
    OSSL_PARAM params[5];
    int count = 0;
    params[count++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    params[count++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char *>(ikm.data()),
                                                        size_t(ikm.size()));
    if (!salt.isEmpty())
        params[count++] = OSSL_PARAM_construct_octet_string(
            OSSL_KDF_PARAM_SALT, const_cast<char *>(salt.data()), size_t(salt.size()));
    params[count++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char *>(info.data()),
                                                        size_t(info.size()));
    params[count] = OSSL_PARAM_construct_end();
    QByteArray out(length, '\0');
    // HKDF can give at most 255 blocks of 32 bytes, so a length above 8160 fails here.
    if (EVP_KDF_derive(context.get(), bytes(out), size_t(length), params) != 1) return std::nullopt;
    return out;
}

std::optional<LanCrypto::Sealed> LanCrypto::seal(QByteArrayView key, QByteArrayView nonce,
                                                 QByteArrayView associatedData, QByteArrayView plaintext) {
    if (key.size() != kKeySize || nonce.size() != kNonceSize) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_chacha20_poly1305(), nullptr, bytes(key), bytes(nonce)) != 1)
        return std::nullopt;
    int length = 0;
    // A null output pointer marks the bytes as associated data: covered by the tag but not
    // encrypted. They must go in before the plaintext.
    if (!associatedData.isEmpty() && EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(associatedData),
                                                       int(associatedData.size())) != 1)
        return std::nullopt;
    // A stream cipher does not pad: 5 bytes of plaintext give 5 of ciphertext, with the 16 bytes
    // of tag kept apart.
    Sealed out{.ciphertext = QByteArray(plaintext.size(), '\0'), .tag = QByteArray(kTagSize, '\0')};
    if (!plaintext.isEmpty() && EVP_EncryptUpdate(context.get(), bytes(out.ciphertext), &length,
                                                  bytes(plaintext), int(plaintext.size())) != 1)
        return std::nullopt;
    // The tag can be read only after the final step, which itself writes no bytes for this cipher.
    if (EVP_EncryptFinal_ex(context.get(), nullptr, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, int(kTagSize), out.tag.data()) != 1)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> LanCrypto::open(QByteArrayView key, QByteArrayView nonce,
                                          QByteArrayView associatedData, QByteArrayView ciphertext,
                                          QByteArrayView tag) {
    if (key.size() != kKeySize || nonce.size() != kNonceSize || tag.size() != kTagSize) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_chacha20_poly1305(), nullptr, bytes(key), bytes(nonce)) != 1)
        return std::nullopt;
    int length = 0;
    if (!associatedData.isEmpty() && EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(associatedData),
                                                       int(associatedData.size())) != 1)
        return std::nullopt;
    // Filled before the tag has been checked, so it must not leave this function until the final
    // step below succeeds.
    QByteArray plaintext(ciphertext.size(), '\0');
    if (!ciphertext.isEmpty() && EVP_DecryptUpdate(context.get(), bytes(plaintext), &length,
                                                   bytes(ciphertext), int(ciphertext.size())) != 1)
        return std::nullopt;
    // A copy, because the ctrl call wants a writable pointer. The tag must be set before the final
    // step, which compares it and fails if the key, nonce, associated data or ciphertext differ
    // from those sealed.
    QByteArray expected = tag.toByteArray();
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, int(kTagSize), expected.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), nullptr, &length) != 1)
        return std::nullopt;
    return plaintext;
}
