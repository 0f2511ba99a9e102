// Every sentence the collaborator's requests hand back, in one table: joining,
// reconnecting, reading the shared copy, sending a write and keeping the queue.
export const messagesWifi = {
  aucunMaitre:
    'Aucun poste patron détecté : connectez-vous au même Wi-Fi ou au partage de connexion du patron puis réessayez.',
  lienRefuse:
    "Lien d'invitation refusé : l'adresse du poste patron doit être une adresse http:// du réseau local (par exemple http://192.168.1.10:47820).",
  aucuneSession: 'Aucune session enregistrée.',
  reconnexionRevoquee: 'Votre session a été révoquée par le patron : demandez-lui une nouvelle invitation si besoin.',
  horsReseau: 'Hors du réseau.',
  maitreInjoignable: 'Poste patron injoignable.',
  reponseIllisible: 'Réponse illisible du poste patron.',
  revoquee: 'Votre session a été révoquée par le patron.',
  snapshotHorsReseau:
    "Hors du réseau : vos saisies sont gardées sur cet appareil et s'enverront dès le retour sur le Wi-Fi du patron.",
  roleRefuse: 'Votre rôle ne permet pas cette action.',
  conflit: 'Cette fiche a été modifiée en même temps : choisissez la version à garder.',
  disqueMaitre:
    "L'ordinateur du patron n'a pas pu enregistrer cette saisie (disque plein ou défaillant) : elle reste sur cet appareil et sera renvoyée plus tard.",
  mutationHorsReseau: 'Hors du réseau : votre saisie est enregistrée localement et partira dès le retour du Wi-Fi.',
  fileNonEnregistree:
    "Saisie non gardée : cet appareil refuse d'enregistrer les saisies hors ligne (stockage du navigateur plein ou bloqué). Recommencez quand le Wi-Fi du patron est revenu.",
} as const;
