#include "server/database.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "host/soci.h"

namespace server {
namespace {

std::string ParseError(const std::string& uri) {
  try {
    ParseDatabaseUri(uri);
  } catch (const DatabaseError& e) {
    return e.what();
  }
  return "";
}

TEST(DatabaseUriTest, SqliteFile) {
  DatabaseUri uri = ParseDatabaseUri("sqlite:/dados/extrato.db");
  EXPECT_EQ(uri.dialect, Dialect::kSqlite);
  EXPECT_EQ(uri.path, "/dados/extrato.db");
  EXPECT_EQ(ParseDatabaseUri("sqlite:///dados/extrato.db").path, "/dados/extrato.db");
  EXPECT_EQ(ParseDatabaseUri("sqlite:extrato.db").path, "extrato.db");
}

TEST(DatabaseUriTest, PostgresqlUriBecomesKeyValuePairsWithoutShowingThePassword) {
  DatabaseUri uri = ParseDatabaseUri("postgresql://tesouraria:s3'gr\\edo@db.local:5433/extrato");
  EXPECT_EQ(uri.dialect, Dialect::kPostgresql);
  EXPECT_EQ(uri.conninfo,
            "user='tesouraria' password='s3\\'gr\\\\edo' dbname='extrato' host='db.local' "
            "port='5433' client_encoding='UTF8'");
  EXPECT_EQ(uri.text, "postgresql://tesouraria@db.local:5433/extrato");
  EXPECT_EQ(ParseDatabaseUri("postgres://localhost/extrato").dialect, Dialect::kPostgresql);
}

TEST(DatabaseUriTest, Errors) {
  EXPECT_EQ(ParseError("sqlite:"), "Informe o arquivo do banco SQLite: sqlite:CAMINHO.");
  EXPECT_EQ(ParseError("sqlite:/a\"b.db"),
            "O caminho do banco SQLite não pode conter aspas: /a\"b.db");
  EXPECT_EQ(ParseError("mysql://localhost/extrato"),
            "Banco de dados não reconhecido: 'mysql://localhost/extrato'. Use sqlite:CAMINHO ou "
            "postgresql://...");
  EXPECT_EQ(ParseError("/dados/extrato.db"),
            "Banco de dados não reconhecido: '/dados/extrato.db'. Use sqlite:CAMINHO ou "
            "postgresql://...");
  EXPECT_EQ(
      ParseError("postgresql://localhost/extrato?nada=1").rfind("URI do PostgreSQL inválida: ", 0),
      0u);
}

TEST(DatabaseTest, UnreachableFileIsReportedWithItsName) {
  soci::session session;
  try {
    Connect(session, ParseDatabaseUri("sqlite:/pasta/que/nao/existe/extrato.db"));
    FAIL() << "opened a file in a missing folder";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(
        std::string(e.what()).rfind(
            "Não foi possível abrir o banco de dados sqlite:/pasta/que/nao/existe/extrato.db: ", 0),
        0u)
        << e.what();
  }
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first, it->second->c_str(), 1);
      } else {
        unsetenv(it->first);
      }
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(DefaultDatabaseUriTest, EnvironmentThenDataFolder) {
  std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("extrato_home_" + std::to_string(getpid()));
  std::filesystem::remove_all(home);
  ScopedEnvironment environment;
  environment.Set("EXTRATO_DB", "postgresql://db.local/extrato");
  EXPECT_EQ(DefaultDatabaseUri(), "postgresql://db.local/extrato");

  environment.Set("EXTRATO_DB", nullptr);
  environment.Set("XDG_DATA_HOME", (home / "data").c_str());
  EXPECT_EQ(DefaultDatabaseUri(), "sqlite:" + (home / "data/extrato/extrato.db").string());
  EXPECT_TRUE(std::filesystem::is_directory(home / "data/extrato"));

  environment.Set("XDG_DATA_HOME", nullptr);
  environment.Set("HOME", home.c_str());
  EXPECT_EQ(DefaultDatabaseUri(), "sqlite:" + (home / ".local/share/extrato/extrato.db").string());
  EXPECT_TRUE(std::filesystem::is_directory(home / ".local/share/extrato"));
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace server
